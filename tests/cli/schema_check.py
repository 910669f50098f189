#!/usr/bin/env python3
"""docs/k207-model.schema.json against both directions of k207-batch's JSON bridge.

The schema describes what --from-json accepts, and the dump always writes every property it
lists, in the order listed. Checked here:
- every dump (of each exchange file given, and of one that holds every kind of entity that
  the schema lists) is valid, in the strict sense that no listed property is missing or out
  of order;
- models an author writes (fields left out, entities added, removed or moved with their old
  "no" values and counts) are valid, and --from-json accepts them;
- instances the schema refuses are refused by --from-json as well.

A small validator for the part of JSON Schema (draft 2020-12) that the schema uses: type,
properties, additionalProperties (false), required, items, minItems, maxItems, minimum,
maximum, const, pattern, oneOf and local $ref; any other keyword is refused, so that the schema
cannot lean on a rule nobody checks. Standard library only.

    schema_check.py BATCH SCHEMA EXCHANGE_FILE...
"""
import copy
import json
import os
import re
import subprocess
import sys
import tempfile

ANNOTATIONS = {"$schema", "$id", "$defs", "title", "description"}
KEYWORDS = {"type", "properties", "additionalProperties", "required", "items", "minItems",
            "maxItems", "minimum", "maximum", "const", "pattern", "oneOf", "$ref"} | ANNOTATIONS


def type_matches(value, name):
    if name == "object":
        return isinstance(value, dict)
    if name == "array":
        return isinstance(value, list)
    if name == "string":
        return isinstance(value, str)
    if name == "boolean":
        return isinstance(value, bool)
    if name == "null":
        return value is None
    if isinstance(value, bool):
        return False  # not a number in JSON
    if name == "number":
        return isinstance(value, (int, float))
    if name == "integer":  # a number with no fractional part, 2.0 included
        return isinstance(value, int) or (isinstance(value, float) and value.is_integer())
    raise ValueError("unknown type " + name)


class Validator:
    def __init__(self, root):
        self.root = root

    def resolve(self, ref):
        if not ref.startswith("#/"):
            raise ValueError("only local references: " + ref)
        node = self.root
        for part in ref[2:].split("/"):
            node = node[part]
        return node

    def errors(self, value, schema, path="$", complete=False):
        """Every place where `value` breaks `schema`, as "path: why". `complete`: as a dump
        must be, with every property an object's schema lists, in the order listed."""
        unknown = set(schema) - KEYWORDS
        if unknown:
            raise ValueError(f"{path}: unsupported keywords {sorted(unknown)}")
        found = []
        if "$ref" in schema:
            found += self.errors(value, self.resolve(schema["$ref"]), path, complete)
        if "type" in schema:
            names = schema["type"] if isinstance(schema["type"], list) else [schema["type"]]
            if not any(type_matches(value, n) for n in names):
                return found + [f"{path}: expected {' or '.join(names)}"]
        if "const" in schema and not (value == schema["const"] and
                                      type(value) is type(schema["const"])):
            found.append(f"{path}: expected {schema['const']!r}")
        # ECMA-262 and Python read the schema's one pattern, a class of \u escapes, alike.
        if "pattern" in schema and not re.search(schema["pattern"], value):
            found.append(f"{path}: does not match {schema['pattern']}")
        if "minimum" in schema and value < schema["minimum"]:
            found.append(f"{path}: below {schema['minimum']}")
        if "maximum" in schema and value > schema["maximum"]:
            found.append(f"{path}: above {schema['maximum']}")
        if isinstance(value, dict):
            properties = schema.get("properties", {})
            for name in schema.get("required", []):
                if name not in value:
                    found.append(f"{path}: missing {name}")
            for name, item in value.items():
                if name in properties:
                    found += self.errors(item, properties[name], f"{path}.{name}", complete)
                elif schema.get("additionalProperties", True) is False:
                    found.append(f"{path}.{name}: not allowed")
            if complete and properties:
                missing = [name for name in properties if name not in value]
                for name in missing:
                    found.append(f"{path}: missing {name}, which the dump always writes")
                if not missing and list(value)[:len(properties)] != list(properties):
                    found.append(f"{path}: members not in the order the schema lists them")
        if isinstance(value, list):
            if "minItems" in schema and len(value) < schema["minItems"]:
                found.append(f"{path}: fewer than {schema['minItems']} items")
            if "maxItems" in schema and len(value) > schema["maxItems"]:
                found.append(f"{path}: more than {schema['maxItems']} items")
            if "items" in schema:
                for k, item in enumerate(value):
                    found += self.errors(item, schema["items"], f"{path}[{k}]", complete)
        if "oneOf" in schema:
            matching = [s for s in schema["oneOf"] if not self.errors(value, s, path, complete)]
            if len(matching) != 1:
                found.append(f"{path}: matches {len(matching)} of the oneOf branches, not 1")
        return found


# An exchange file with a line of every kind (main() names a kind it lacks).
EVERY_KIND = "\r\n".join([
    "\ufeffhk 90", "hzs 420 297", "hp5ln 10 20", "lgn0 基本", "lg1 2", "ly3 1", "lyn3 壁",
    "lc2", "lt1", "lw3", "hhp5", "0 0 100 0", "pl", "0 0 10 0", "10 0 10 10", "#",
    "ci 50 50 25", "ci 50 50 25 0 90 1 0", "cn0 2.5 2.5 -0.5 1", "cc3", "cn\"$<ＭＳ 明朝>",
    "ch 10 20 1 0 \"文字 A", "z1", "pn3", "pt 1 2", "pt 1 2 1 0 5", "msg", "0 0 100 0",
    "cs 50 0 1 0 \"100", "BL 0 0 \"扉", "lc10 255", "sl 0 0 1 1", "sl 0 0 1 0 1 1",
    "sl 0 0 1 0 1 1 0 1", "sc 0 0 5 1 0 0 360 0", "se 0 0 5 1 0 0 360 0",
    "so 0 0 5 1 0 0 360 2", "sg 0 0 5 1 0 0 360 2", ""])


def schema_kinds(schema):
    """The kind numbers of the schema's entity, one per branch of its oneOf (the test
    JsonLayout.EveryKindsRecordIsTheSchemasDefinition holds them to the library's table)."""
    return sorted(branch["properties"]["yn"]["const"]
                  for branch in schema["$defs"]["entity"]["oneOf"])


def dump(batch, exchange_bytes, folder):
    path = os.path.join(folder, "JWC_TEMP.TXT")
    with open(path, "wb") as f:
        f.write(exchange_bytes)
    out = subprocess.run([batch, "--dump-json", path], check=True, capture_output=True)
    return json.loads(out.stdout)


def from_json(batch, model, folder):
    """True when k207-batch --from-json accepts `model` (an instance, or JSON text)."""
    path = os.path.join(folder, "model.json")
    with open(path, "w", encoding="utf-8") as f:
        f.write(model if isinstance(model, str) else json.dumps(model, ensure_ascii=False))
    out = os.path.join(folder, "out.txt")
    done = subprocess.run([batch, "--from-json", path, "-o", out], capture_output=True)
    if done.returncode not in (0, 1):
        sys.exit(f"schema_check: --from-json ended with status {done.returncode}")
    return done.returncode == 0


def entity_edits(dump):
    """The dump edited as an author edits it: an entity removed, a copy of another added, one
    moved, and every field left as it was (the old "no" values and counts)."""
    removed = copy.deepcopy(dump)
    del removed["entities"][2]
    added = copy.deepcopy(dump)
    added["entities"].insert(1, copy.deepcopy(added["entities"][5]))
    added["entities"].append(copy.deepcopy(added["entities"][0]))
    moved = copy.deepcopy(dump)
    moved["entities"].append(moved["entities"].pop(0))
    return [removed, added, moved]


def written_by_authors(dump):
    """Models a transformation writes: what the schema must allow and --from-json accept."""
    stripped = copy.deepcopy(dump)  # no counts, no "no"
    for name in [k for k in stripped if k == "EntN" or (k.startswith("Ent") and k.endswith("N"))]:
        del stripped[name]
    for entity in stripped["entities"]:
        entity.pop("no")
    bare = copy.deepcopy(dump)  # every record without its attributes, the header without Mojisyu
    del bare["Mojisyu"]
    for entity in bare["entities"]:
        entity["record"].pop("att")
    return [
        {},
        {"entities": [{"yn": 2, "record": {"att": {"Col": 5, "Ltp": 1}, "cx": 1, "cy": 2,
                                          "cr": 5}}]},
        {"entities": [{"record": {"cr": 1}, "yn": 2}, {"yn": 1, "no": 7}, {"yn": 8}]},
        {"CurLGrp": 2.0, "IPoints": [{"index": 99}], "Mojisyu": [{}] * 10, "EntN": -1},
        stripped,
        bare,
    ] + entity_edits(dump)


def refused(valid):
    """Instances the schema refuses in both directions; --from-json must refuse them too."""
    bad = []
    def case(change):
        instance = copy.deepcopy(valid)
        change(instance)
        bad.append(instance)
    case(lambda m: m.update(Extra=1))
    case(lambda m: m.update(MojiCode=1))
    case(lambda m: m.update(Jikukaku=None))  # what the dump writes for a value that is not finite
    case(lambda m: m.update(CurLGrp=1.5))
    case(lambda m: m.update(CurLay=2 ** 31))
    case(lambda m: m.update(EntN=0.5))
    case(lambda m: m["LGrpScale"].pop())
    case(lambda m: m["RGB"].append(0))
    case(lambda m: m["entities"][0].update(yn=99))
    case(lambda m: m["entities"][0].pop("yn"))
    case(lambda m: m["entities"][0].update(no="0"))
    case(lambda m: m["entities"][0].update(record=None))
    case(lambda m: m["entities"][0]["record"].update(bogus=0))
    case(lambda m: m["entities"][0].update(yn=2 if m["entities"][0]["yn"] != 2 else 3))
    case(lambda m: m["IPoints"].append({"index": 100, "x": 0, "y": 0, "sta": 0}))
    case(lambda m: m["IPoints"].append({"x": 0}))
    case(lambda m: m["Mojisyu"][0].update(mc="2"))
    case(lambda m: m.update(WidF=0))
    case(lambda m: m.update(ZumenFile="a\nb"))  # no control characters in a string
    case(lambda m: m.update(CurFont="\x1b"))
    case(lambda m: m["LayName"].__setitem__(3, "a\tb"))
    return bad


def self_test(validator, schema, valid):
    """The validator refuses what breaks the schema, and a dump only when complete."""
    for k, instance in enumerate(refused(valid)):
        if not validator.errors(instance, schema):
            sys.exit(f"schema_check: the validator accepted bad instance {k}")
    incomplete = []
    def case(change):
        instance = copy.deepcopy(valid)
        change(instance)
        incomplete.append(instance)
    case(lambda m: m.pop("MojiCode"))
    case(lambda m: m["entities"][0]["record"]["att"].pop("Col"))
    case(lambda m: m["entities"][0].pop("no"))
    case(lambda m: m.update(MojiCode=m.pop("MojiCode")))  # moved to the end
    for k, instance in enumerate(incomplete):
        if validator.errors(instance, schema):
            sys.exit(f"schema_check: the validator refused incomplete instance {k}")
        if not validator.errors(instance, schema, complete=True):
            sys.exit(f"schema_check: the validator took incomplete instance {k} for a dump")
    # And it accepts what the schema allows: an integral number written as 2.0.
    fine = copy.deepcopy(valid)
    fine["CurLGrp"] = 2.0
    if validator.errors(fine, schema):
        sys.exit("schema_check: the validator refused 2.0 as an integer")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    batch, schema_path, fixtures = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator = Validator(schema)
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        every_kind = dump(batch, EVERY_KIND.encode("utf-8"), folder)
        kinds = sorted({e["yn"] for e in every_kind["entities"]})
        if kinds != schema_kinds(schema):
            sys.exit(f"schema_check: the sample EVERY_KIND holds the kinds {kinds}, the schema's "
                     f"entity {schema_kinds(schema)}: add a line of each kind it lacks")
        self_test(validator, schema, every_kind)
        samples = [("every kind", every_kind)]
        for path in fixtures:
            with open(path, "rb") as f:
                samples.append((path, dump(batch, f.read(), folder)))
        for name, model in samples:
            errors = validator.errors(model, schema, complete=True)
            for e in errors[:20]:
                print(f"{name}: {e}")
            failures += bool(errors)
        authored = written_by_authors(every_kind)
        for k, model in enumerate(authored):
            errors = validator.errors(model, schema)
            for e in errors[:20]:
                print(f"written model {k}: {e}")
            if not from_json(batch, model, folder):
                print(f"written model {k}: refused by --from-json")
                errors.append("refused")
            failures += bool(errors)
        bad = refused(every_kind)
        for k, model in enumerate(bad):
            if from_json(batch, model, folder):
                print(f"bad instance {k}: the schema refuses it, --from-json accepts it")
                failures += 1
    if failures:
        sys.exit(f"schema_check: {failures} checks failed")
    print(f"schema_check: {len(samples)} dumps match {os.path.basename(schema_path)} with every "
          f"field; {len(authored)} models written by hand match it and are accepted; "
          f"{len(bad)} that it refuses are refused")


if __name__ == "__main__":
    main()
