#!/usr/bin/env python3
"""Writes internal/cli/unicode_tables.cpp from the Unicode Character Database.

The tables hold the printable code points (general categories L, M, N, P and
S) and the White_Space property as sorted, merged ranges of code points, split
into a 16-bit table for the Basic Multilingual Plane and a 32-bit table above
it. The input is the database that Debian's unicode-data package installs in
/usr/share/unicode; the version it names goes into the generated file's header.

    python3 tools/gen_unicode_tables.py --output internal/cli/unicode_tables.cpp
"""

import argparse
import os
import re
import sys

PRINTABLE_CATEGORIES = ("L", "M", "N", "P", "S")
MAX_CODE_POINT = 0x10FFFF

# Used only when the database lacks PropList.txt. Taken from PropList.txt of
# Unicode 15.0.0; the property has not changed since Unicode 6.3.
FALLBACK_WHITE_SPACE = [
    (0x0009, 0x000D), (0x0020, 0x0020), (0x0085, 0x0085), (0x00A0, 0x00A0),
    (0x1680, 0x1680), (0x2000, 0x200A), (0x2028, 0x2029), (0x202F, 0x202F),
    (0x205F, 0x205F), (0x3000, 0x3000),
]


def fail(message):
    sys.exit("gen_unicode_tables.py: " + message)


def merge(ranges):
    """Sorts ranges and joins those that overlap or touch."""
    merged = []
    for first, last in sorted(ranges):
        if merged and first <= merged[-1][1] + 1:
            merged[-1] = (merged[-1][0], max(merged[-1][1], last))
        else:
            merged.append((first, last))
    return merged


def read_printable(path):
    """Ranges of code points whose general category is printable.

    A pair of lines named "<..., First>" and "<..., Last>" stands for every
    code point between them; code points absent from the file are unassigned.
    """
    ranges = []
    pending_first = None
    with open(path, encoding="utf-8") as data:
        for number, line in enumerate(data, 1):
            line = line.strip()
            if not line:
                continue
            fields = line.split(";")
            if len(fields) < 3:
                fail(f"{path}:{number}: too few fields")
            code_point = int(fields[0], 16)
            name, category = fields[1], fields[2]
            if pending_first is not None:
                first, first_name, first_category = pending_first
                if not name.endswith(", Last>") or category != first_category:
                    fail(f"{path}:{number}: {first_name} is not followed by its Last line")
                pending_first = None
            elif name.endswith(", First>"):
                pending_first = (code_point, name, category)
                continue
            elif name.endswith(", Last>"):
                fail(f"{path}:{number}: Last line without a First line")
            else:
                first = code_point
            if code_point > MAX_CODE_POINT or first > code_point:
                fail(f"{path}:{number}: bad code point range")
            if category.startswith(PRINTABLE_CATEGORIES):
                ranges.append((first, code_point))
    if pending_first is not None:
        fail(f"{path}: {pending_first[1]} has no Last line")
    return merge(ranges)


def read_property(path, wanted):
    """Ranges of code points that have the binary property `wanted`."""
    ranges = []
    with open(path, encoding="utf-8") as data:
        for line in data:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            points, prop = (field.strip() for field in line.split(";")[:2])
            if prop != wanted:
                continue
            first, _, last = points.partition("..")
            ranges.append((int(first, 16), int(last or first, 16)))
    if not ranges:
        fail(f"{path}: no {wanted} entries")
    return merge(ranges)


def read_version(unicode_dir):
    """The Unicode version, from ReadMe.txt, checked against PropList.txt."""
    versions = set()
    readme = os.path.join(unicode_dir, "ReadMe.txt")
    if os.path.exists(readme):
        with open(readme, encoding="utf-8") as text:
            match = re.search(r"Version (\d+\.\d+\.\d+) of the Unicode Standard", text.read())
        if match:
            versions.add(match.group(1))
    proplist = os.path.join(unicode_dir, "PropList.txt")
    if os.path.exists(proplist):
        with open(proplist, encoding="utf-8") as text:
            match = re.match(r"# PropList-(\d+\.\d+\.\d+)\.txt", text.readline())
        if match:
            versions.add(match.group(1))
    if len(versions) != 1:
        fail(f"cannot tell the Unicode version of {unicode_dir} (found {sorted(versions) or 'none'})")
    return versions.pop()


def split_planes(ranges):
    """Splits ranges at U+10000 into those below it and those above."""
    low, high = [], []
    for first, last in ranges:
        if last < 0x10000:
            low.append((first, last))
        elif first >= 0x10000:
            high.append((first, last))
        else:
            low.append((first, 0xFFFF))
            high.append((0x10000, last))
    return low, high


def emit_table(out, type_name, name, ranges, digits):
    out.append(f"constexpr {type_name} {name}[] = {{")
    row = []
    for first, last in ranges:
        row.append(f"{{0x{first:0{digits}x}, 0x{last:0{digits}x}}},")
        if len(row) == (5 if digits == 4 else 4):
            out.append("    " + " ".join(row))
            row = []
    if row:
        out.append("    " + " ".join(row))
    out.append("};")
    out.append("")


def render(version, printable, white_space, white_space_source):
    printable16, printable32 = split_planes(printable)
    out = [
        "// Generated by tools/gen_unicode_tables.py; do not edit by hand.",
        f"// Source: Unicode Character Database {version}, UnicodeData.txt and {white_space_source}.",
        "// Printable: general categories L, M, N, P and S. White space: the White_Space property.",
        "// Each table is sorted, and its ranges neither overlap nor touch.",
        "",
        '#include "internal/cli/unicode_tables.h"',
        "",
        "namespace vo::cli::unicode {",
        "",
        "namespace {",
        "",
    ]
    emit_table(out, "Range16", "kPrintable16Data", printable16, 4)
    emit_table(out, "Range32", "kPrintable32Data", printable32, 5)
    if white_space_source != "PropList.txt":
        out.append("// HAND-WRITTEN: the database had no PropList.txt; see FALLBACK_WHITE_SPACE in the generator.")
    emit_table(out, "Range32", "kWhiteSpaceData", white_space, 4)
    out += [
        "}  // namespace",
        "",
        "constinit const std::span<const Range16> kPrintable16 = kPrintable16Data;",
        "constinit const std::span<const Range32> kPrintable32 = kPrintable32Data;",
        "constinit const std::span<const Range32> kWhiteSpace = kWhiteSpaceData;",
        "",
        "}  // namespace vo::cli::unicode",
    ]
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", required=True, help="the .cpp file to write")
    parser.add_argument("--unicode-dir", default="/usr/share/unicode",
                        help="directory holding UnicodeData.txt (default: %(default)s)")
    args = parser.parse_args()

    unicode_data = os.path.join(args.unicode_dir, "UnicodeData.txt")
    if not os.path.exists(unicode_data):
        fail(f"{unicode_data} not found (Debian package unicode-data)")
    version = read_version(args.unicode_dir)
    printable = read_printable(unicode_data)
    proplist = os.path.join(args.unicode_dir, "PropList.txt")
    if os.path.exists(proplist):
        white_space = read_property(proplist, "White_Space")
        source = "PropList.txt"
    else:
        white_space = merge(FALLBACK_WHITE_SPACE)
        source = "a hand-written White_Space table"

    text = render(version, printable, white_space, source)
    temporary = args.output + ".tmp"
    with open(temporary, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)
    os.replace(temporary, args.output)


if __name__ == "__main__":
    main()
