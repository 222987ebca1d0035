# Reads a link map, then traces of instruction addresses (bench/trace-text).
# Prints "run<TAB>TRACE<TAB>PATTERN<TAB>OBJECT" once for each input section
# of the text that a trace runs, in the order first run, and then "own<TAB>
# OBJECT" for each of the program's own objects. PATTERN is the section as a
# linker script names it, OBJECT the file it comes from (an archive's members
# all at once for the program's own). The map names the system's files by
# absolute paths and the build's by relative ones.
# Usage: awk -f hot-sections.awk MAP TRACE...
function hex(text,    value, digit, i) {
    sub(/^0x/, "", text)
    value = 0
    for (i = 1; i <= length(text); i++) {
        digit = index("0123456789abcdef", substr(text, i, 1)) - 1
        value = value * 16 + digit
    }
    return value
}

# The file as a linker script names it; all of an archive's members at once
# when ALL is set.
function object_of(file, all,    object) {
    object = file
    if (object ~ /\(.*\)$/) {
        if (all) sub(/\(.*\)$/, "(*)", object)
        sub(/\)$/, "", object)
        sub(/\(/, ":", object)
    }
    sub(/.*\//, "", object)
    return "*" object
}

# Mangled names and the compiler's own prefixes are unique on their own; a
# bare section name such as .text needs the object it comes from.
function pattern(section, file) {
    if (section ~ /^\.text\.(_Z|startup\.|unlikely\.|hot\.|exit\.)/) return "*(" section ")"
    return object_of(file, 0) "(" section ")"
}

function add(section, address, size, file) {
    if (size == 0 || section == "*fill*") return
    count++
    start[count] = address
    end[count] = address + size
    name[count] = pattern(section, file)
    own = file !~ /^\//
    object[count] = object_of(file, own)
    if (own && !(object[count] in own_objects)) {
        own_objects[object[count]] = 1
        own_order[++own_count] = object[count]
    }
}

FNR == 1 && NR != 1 { reading_map = 0 }
NR == 1 { reading_map = 1 }

reading_map && /^[^ ]/ { in_text = ($1 == ".text" || $1 == "vo_hot_text"); pending = ""; next }
reading_map && in_text {
    if (NF == 1 && $1 ~ /^[.*]/) { pending = $1; next }
    if (NF >= 4 && $2 ~ /^0x/ && $3 ~ /^0x/) { add($1, hex($2), hex($3), $4); pending = ""; next }
    if (NF >= 3 && pending != "" && $1 ~ /^0x/ && $2 ~ /^0x/) add(pending, hex($1), hex($2), $3)
    pending = ""
    next
}
reading_map { next }

# The sections lie in address order in the map, but sort them to be sure.
!sorted {
    for (i = 2; i <= count; i++) {
        for (j = i; j > 1 && start[j - 1] > start[j]; j--) {
            t = start[j]; start[j] = start[j - 1]; start[j - 1] = t
            t = end[j]; end[j] = end[j - 1]; end[j - 1] = t
            t = name[j]; name[j] = name[j - 1]; name[j - 1] = t
            t = object[j]; object[j] = object[j - 1]; object[j - 1] = t
        }
    }
    sorted = 1
}

{
    address = hex($1)
    low = 1
    high = count
    while (low < high) {
        middle = int((low + high + 1) / 2)
        if (start[middle] <= address) low = middle; else high = middle - 1
    }
    if (count > 0 && start[low] <= address && address < end[low] && !((FILENAME, low) in printed)) {
        printed[FILENAME, low] = 1
        print "run\t" FILENAME "\t" name[low] "\t" object[low]
    }
}

END { for (i = 1; i <= own_count; i++) print "own\t" own_order[i] }
