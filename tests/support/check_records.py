#!/usr/bin/python3
"""Validates exported records against their JSON Schemas (draft 2020-12) with jsonschema.

  check_records.py COMPANY_FOLDER     every record of every JSON file in the folder against the
                                      schema of its record type in the folder's "schemas" folder
  check_records.py --schema FILE...   each file is itself a valid draft 2020-12 schema

Prints one line per invalid record (file, record number, what is wrong) and a summary line;
exits 0 when everything is valid, 1 otherwise.
"""
import json
import os
import sys

from jsonschema import Draft202012Validator
from jsonschema.exceptions import SchemaError


def read_json(path):
    with open(path, encoding="utf-8-sig") as f:
        return json.load(f)


def check_schemas(paths):
    bad = 0
    for path in paths:
        try:
            Draft202012Validator.check_schema(read_json(path))
        except (SchemaError, ValueError) as e:
            bad += 1
            print(f"{path}: not a valid schema: {e}")
    print(f"{len(paths) - bad} valid, {bad} invalid")
    return 1 if bad else 0


def check_folder(folder):
    validators = {}
    records = invalid = 0
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if not name.endswith(".json") or name == "datapackage.json" or not os.path.isfile(path):
            continue
        document = read_json(path)
        # The export information, then the records' array named by their record type.
        types = [key for key in document if key != "ExportInfo"]
        if len(types) != 1:
            print(f"{name}: no single array of records ({', '.join(types)})")
            invalid += 1
            continue
        record_type = types[0]
        if record_type not in validators:
            schema = read_json(os.path.join(folder, "schemas", record_type + ".schema.json"))
            validators[record_type] = Draft202012Validator(schema)
        for number, record in enumerate(document[record_type], 1):
            records += 1
            errors = list(validators[record_type].iter_errors(record))
            if errors:
                invalid += 1
                for error in errors:
                    where = "/".join(str(p) for p in error.absolute_path)
                    print(f"{name}: record {number}: {where}: {error.message}")
    print(f"{records - invalid} valid, {invalid} invalid")
    return 1 if invalid or records == 0 else 0


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "--schema":
        sys.exit(check_schemas(sys.argv[2:]))
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(check_folder(sys.argv[1]))
