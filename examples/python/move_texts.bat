@echo off
rem move_texts: an external transformation that moves every selected text (move_texts.py).
rem The host writes JWC_TEMP.TXT into this folder, runs this file here without arguments,
rem and afterwards carries out the commands left in JWC_TEMP.TXT. Put k207-batch.exe and
rem move_texts.py beside this file; Python 3 must be installed ("py -3" or "python").
rem When k207-batch warns that the drawing would lose something (damaged texts, deleted
rem block references), the script stops and changes nothing; to write back all the same,
rem add --accept-loss after move_texts.py on the last line.
cd /d "%~dp0"
where py >nul 2>nul
if %errorlevel%==0 (py -3 move_texts.py %*) else (python move_texts.py %*)
