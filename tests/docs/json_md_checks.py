"""What each command, Python and JSON block of docs/json.md must do, judged by its result
(doc_blocks.py run --checks): the blocks run on a selection that holds every kind of entity
(tests/data/cli/every_kind.txt: two points, texts, a block reference ...), and each check
looks at the files the block leaves, read back with k207-batch --dump-json, so that a block
changed to do something else (a filter that keeps the points, a write without --replace)
fails. Each check gets a doc_blocks.Run and raises AssertionError.
"""
import json
import os
from collections import Counter

POINT, BLOCK_REFERENCE, LINE = 5, 8, 1
WARNING = "k207-batch: warning: "
SCHEMA = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "docs",
                      "k207-model.schema.json")


def every_kind():
    """The kind numbers the schema lists, one per branch of its entity's oneOf (held to the
    library's table by JsonLayout.EveryKindsRecordIsTheSchemasDefinition)."""
    with open(SCHEMA, encoding="utf-8") as f:
        schema = json.load(f)
    return sorted(b["properties"]["yn"]["const"] for b in schema["$defs"]["entity"]["oneOf"])


def kinds(model):
    return Counter(e["yn"] for e in model["entities"])


def without(model, kind):
    """The model without the entities of `kind`."""
    return dict(model, entities=[e for e in model["entities"] if e["yn"] != kind])


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def without_block_references(selection):
    """The selection with its block reference lines taken out."""
    lines = selection.split(b"\r\n")
    return b"\r\n".join(line for line in lines if not line.startswith(b"BL "))


def dump_and_write_back(run):
    """The selection as JSON into model.json, and back over JWC_TEMP.TXT as the commands that
    delete the selection and draw it again: everything but the block reference."""
    before = run.model(selection=run.fixture)
    expect(kinds(before)[POINT] == 2 and kinds(before)[BLOCK_REFERENCE] == 1,
           f"the fixture holds {kinds(before)}")
    expect(sorted(kinds(before)) == every_kind(),
           f"tests/data/cli/every_kind.txt holds the kinds {sorted(kinds(before))}, the schema "
           f"lists {every_kind()}: add a line of each kind it lacks")
    status, printed = run.run()
    expect(status == 0, f"exit status {status}: {printed}")
    expect(json.loads(run.read("model.json")) == before,
           "model.json is not the dump of the selection")
    written = run.read("JWC_TEMP.TXT")
    expect(written.lstrip(b"\xef\xbb\xbf").startswith(b"hd\r\n"),
           "JWC_TEMP.TXT does not begin with hd (the host would keep the selection)")
    expect(written == run.commands(before, "--replace"),
           "JWC_TEMP.TXT is not the commands that draw the selection again")
    after = kinds(run.model("JWC_TEMP.TXT"))
    expect(after[POINT] == 2 and BLOCK_REFERENCE not in after, f"read back: {after}")
    expect(WARNING + "the CAD program will delete the block reference" in printed,
           f"no warning of the block reference: {printed}")


def delete_every_point(run):
    """Every point gone, the rest as it was; and where the write-back would lose something (a
    block reference here), the warning passed on and nothing written."""
    selection = without_block_references(run.fixture)
    before = run.model(selection=selection)
    status, printed = run.run(selection)
    expect(status == 0, f"exit status {status}: {printed}")
    written = run.read("JWC_TEMP.TXT")
    expect(written.lstrip(b"\xef\xbb\xbf").startswith(b"hd\r\n"),
           "JWC_TEMP.TXT does not begin with hd")
    expect(written == run.commands(without(before, POINT), "--replace"),
           "JWC_TEMP.TXT is not the commands of the selection without its points")
    after = kinds(run.model("JWC_TEMP.TXT"))
    expect(after[POINT] == 0 and after[4] == 2, f"read back: {after}")

    status, printed = run.run()
    expect(status != 0, "it wrote back a selection with a block reference without a word")
    expect(run.read("JWC_TEMP.TXT") == run.fixture, "JWC_TEMP.TXT changed, though it stopped")
    expect(WARNING + "the CAD program will delete the block reference" in printed,
           f"the warning was not passed on: {printed}")


def a_model_written_by_hand(run):
    """A line 100 long in colour 1 and a text of character kind 1 above it, on layer group 0,
    layer 0 (read back, the text has the colour of its kind)."""
    status, printed = run.run()
    expect(status == 0, f"--from-json refuses it: {printed}")
    model = run.model("block.out")
    ents = [(e["yn"], e["record"]) for e in model["entities"]]
    expect([yn for yn, _ in ents] == [LINE, 4], f"the kinds written: {ents}")
    line, text = ents[0][1], ents[1][1]
    expect((line["x1"], line["y1"], line["x2"], line["y2"]) == (0, 0, 100, 0),
           f"the line: {line}")
    expect((text["x1"], text["y1"], text["cn"], text["st"]) == (0, 5, 1, "注記"),
           f"the text: {text}")
    expect(line["att"]["Col"] == 1, f"the line's attributes: {line['att']}")
    for r in (line, text):
        expect((r["att"]["LGrp"], r["att"]["Lay"]) == (0, 0), f"the attributes: {r['att']}")


CHECKS = {
    "sh:the-drawing-model-as-json-a-bridge-for-every-language-1": dump_and_write_back,
    "python:warnings-what-the-drawing-would-lose-1": delete_every_point,
    "json:entities-1": a_model_written_by_hand,
}
