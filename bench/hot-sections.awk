# Reads a link map, then traces of instruction addresses (bench/trace-text),
# and prints "TRACE<TAB>PATTERN" once for each input section of the text that
# a trace runs, in the order first run. PATTERN is the section as a linker
# script names it. Usage: awk -f hot-sections.awk MAP TRACE...
function hex(text,    value, digit, i) {
    sub(/^0x/, "", text)
    value = 0
    for (i = 1; i <= length(text); i++) {
        digit = index("0123456789abcdef", substr(text, i, 1)) - 1
        value = value * 16 + digit
    }
    return value
}

# Mangled names and the compiler's own prefixes are unique on their own; a
# bare section name such as .text needs the object it comes from.
function pattern(section, file,    object) {
    if (section ~ /^\.text\.(_Z|startup\.|unlikely\.|hot\.|exit\.)/) return "*(" section ")"
    object = file
    if (object ~ /\(.*\)$/) {
        sub(/\)$/, "", object)
        sub(/\(/, ":", object)
    }
    sub(/.*\//, "", object)
    return "*" object "(" section ")"
}

function add(section, address, size, file) {
    if (size == 0 || section == "*fill*") return
    count++
    start[count] = address
    end[count] = address + size
    name[count] = pattern(section, file)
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
        print FILENAME "\t" name[low]
    }
}
