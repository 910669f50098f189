// Resource identifiers of k207.exe, shared by the resource script and the window code.
#pragma once

#define IDI_APP 1

#define IDS_APP_TITLE 101

// OK and Cancel carry the dialog manager's own ids, so that Enter (IDOK through
// DM_GETDEFID) and Esc (IDCANCEL) reach the same handlers as the buttons.
#define IDC_BUTTON1 1
#define IDC_BUTTON2 2
#define IDC_PANEL1 1001
#define IDC_PANEL2 1002
// The options' check boxes: IDC_CHECKBOX1 and the ids after it, one per option in the order
// of their table (Layout.h), below IDC_LABEL1.
#define IDC_CHECKBOX1 1003
#define IDC_LABEL1 1011
#define IDC_LABEL2 1012
#define IDC_LABEL3 1013
#define IDC_LABEL4 1014
#define IDC_LABEL5 1015
#define IDC_LABEL6 1016
#define IDC_LABEL7 1017
#define IDC_LABEL8 1018
#define IDC_LABEL9 1019
#define IDC_LABELM 1020
