#!/usr/bin/env python3
"""The JSON dump of k207-batch against docs/k207-model.schema.json.

A small validator for the part of JSON Schema (draft 2020-12) that the schema uses: type,
properties, additionalProperties (false), required, items, minItems, maxItems, minimum,
maximum, const, oneOf and local $ref; any other keyword is refused, so that the schema
cannot lean on a rule nobody checks. Standard library only.

    schema_check.py BATCH SCHEMA EXCHANGE_FILE...

Checks the validator on instances it must refuse, then validates the dump of every exchange
file given and of one that holds every kind of entity.
"""
import copy
import json
import os
import subprocess
import sys
import tempfile

ANNOTATIONS = {"$schema", "$id", "$defs", "title", "description"}
KEYWORDS = {"type", "properties", "additionalProperties", "required", "items", "minItems",
            "maxItems", "minimum", "maximum", "const", "oneOf", "$ref"} | ANNOTATIONS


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

    def errors(self, value, schema, path="$"):
        """Every place where `value` breaks `schema`, as "path: why"."""
        unknown = set(schema) - KEYWORDS
        if unknown:
            raise ValueError(f"{path}: unsupported keywords {sorted(unknown)}")
        found = []
        if "$ref" in schema:
            found += self.errors(value, self.resolve(schema["$ref"]), path)
        if "type" in schema:
            names = schema["type"] if isinstance(schema["type"], list) else [schema["type"]]
            if not any(type_matches(value, n) for n in names):
                return found + [f"{path}: expected {' or '.join(names)}"]
        if "const" in schema and not (value == schema["const"] and
                                      type(value) is type(schema["const"])):
            found.append(f"{path}: expected {schema['const']!r}")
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
                    found += self.errors(item, properties[name], f"{path}.{name}")
                elif schema.get("additionalProperties", True) is False:
                    found.append(f"{path}.{name}: not allowed")
        if isinstance(value, list):
            if "minItems" in schema and len(value) < schema["minItems"]:
                found.append(f"{path}: fewer than {schema['minItems']} items")
            if "maxItems" in schema and len(value) > schema["maxItems"]:
                found.append(f"{path}: more than {schema['maxItems']} items")
            if "items" in schema:
                for k, item in enumerate(value):
                    found += self.errors(item, schema["items"], f"{path}[{k}]")
        if "oneOf" in schema:
            matching = [s for s in schema["oneOf"] if not self.errors(value, s, path)]
            if len(matching) != 1:
                found.append(f"{path}: matches {len(matching)} of the oneOf branches, not 1")
        return found


EVERY_KIND = "\r\n".join([
    "\ufeffhk 90", "hzs 420 297", "hp5ln 10 20", "lgn0 基本", "lg1 2", "ly3 1", "lyn3 壁",
    "lc2", "lt1", "lw3", "hhp5", "0 0 100 0", "pl", "0 0 10 0", "10 0 10 10", "#",
    "ci 50 50 25", "ci 50 50 25 0 90 1 0", "cn0 2.5 2.5 -0.5 1", "cc3", "cn\"$<ＭＳ 明朝>",
    "ch 10 20 1 0 \"文字 A", "z1", "pn3", "pt 1 2", "pt 1 2 1 0 5", "msg", "0 0 100 0",
    "cs 50 0 1 0 \"100", "BL 0 0 \"扉", "lc10 255", "sl 0 0 1 1", "sl 0 0 1 0 1 1",
    "sl 0 0 1 0 1 1 0 1", "sc 0 0 5 1 0 0 360 0", "se 0 0 5 1 0 0 360 0",
    "so 0 0 5 1 0 0 360 2", "sg 0 0 5 1 0 0 360 2", ""])


def dump(batch, exchange_bytes, folder):
    path = os.path.join(folder, "JWC_TEMP.TXT")
    with open(path, "wb") as f:
        f.write(exchange_bytes)
    out = subprocess.run([batch, "--dump-json", path], check=True, capture_output=True)
    return json.loads(out.stdout)


def self_test(validator, schema, valid):
    """The validator must refuse what breaks the schema."""
    bad = []
    def case(change):
        instance = copy.deepcopy(valid)
        change(instance)
        bad.append(instance)
    case(lambda m: m.pop("MojiCode"))
    case(lambda m: m.update(Extra=1))
    case(lambda m: m.update(MojiCode=1))
    case(lambda m: m.update(Jikukaku=None))  # what the dump writes for a value that is not finite
    case(lambda m: m.update(CurLGrp=1.5))
    case(lambda m: m.update(CurLay=2 ** 31))
    case(lambda m: m["LGrpScale"].pop())
    case(lambda m: m["RGB"].append(0))
    case(lambda m: m["entities"][0].update(yn=99))
    case(lambda m: m["entities"][0].update(no=-1))
    case(lambda m: m["entities"][0]["record"].update(bogus=0))
    case(lambda m: m["entities"][0]["record"]["att"].pop("Col"))
    case(lambda m: m["entities"][0].update(yn=2 if m["entities"][0]["yn"] != 2 else 3))
    case(lambda m: m["IPoints"].append({"index": 100, "x": 0, "y": 0, "sta": 0}))
    case(lambda m: m["Mojisyu"][0].update(mc="2"))
    case(lambda m: m.update(WidF=0))
    for k, instance in enumerate(bad):
        if not validator.errors(instance, schema):
            sys.exit(f"schema_check: the validator accepted bad instance {k}")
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
        if kinds != list(range(1, 16)):
            sys.exit(f"schema_check: the sample holds the kinds {kinds}, not 1 to 15")
        self_test(validator, schema, every_kind)
        samples = [("every kind", every_kind)]
        for path in fixtures:
            with open(path, "rb") as f:
                samples.append((path, dump(batch, f.read(), folder)))
        for name, model in samples:
            errors = validator.errors(model, schema)
            for e in errors[:20]:
                print(f"{name}: {e}")
            failures += bool(errors)
    if failures:
        sys.exit(f"schema_check: {failures} dumps do not match the schema")
    print(f"schema_check: {len(samples)} dumps match {os.path.basename(schema_path)}")


if __name__ == "__main__":
    main()
