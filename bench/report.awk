# Turns the figures that bench/run.sh collected into the table on standard
# output and the JSON file named by -v json=FILE.
#
# Input, tab-separated:
#   command KEY GROUP MODE NAME PROGRAM SIZE RSS_MEDIAN RSS_MAX FAULTS TIME_TARGET RSS_TARGET
#   time    KEY ROUND MEDIAN MIN MAX   (seconds, one line per hyperfine round)
#   tab     WHICH MICROSECONDS      (one line per TAB press)

function sort_numbers(values, n,    i, j, v) {
    for (i = 2; i <= n; i++) {
        v = values[i]
        for (j = i - 1; j >= 1 && values[j] > v; j--) values[j + 1] = values[j]
        values[j + 1] = v
    }
}

function median(values, n) {
    sort_numbers(values, n)
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
}

function json_text(text) {
    gsub(/\\/, "\\\\", text)
    gsub(/"/, "\\\"", text)
    return "\"" text "\""
}

function json_number(value, format) {
    return value == "" ? "null" : sprintf(format, value)
}

# The median, over the rounds, of KEY's median over FLOOR's in the same round.
function round_ratio(key, floor,    n, i, count, round, values) {
    n = rounds_of[key]
    count = 0
    for (i = 1; i <= n; i++) {
        round = round_of[key, i]
        if ((floor SUBSEP round) in median_in_round) values[++count] = round_medians[key, i] / median_in_round[floor, round]
    }
    return count == 0 ? "" : median(values, count)
}

function met(ratio, target) {
    if (target == "-" || ratio == "") return "null"
    return ratio <= target + 0 ? "true" : "false"
}

function ratio_text(value) {
    return value == "" ? "-" : sprintf("%.2f", value)
}

# "≤1.10 met" or "≤1.10 NOT MET (1.23)" for a ratio and its target.
function verdict(ratio, target, what) {
    if (target == "-" || ratio == "") return ""
    return sprintf("%s ≤%s %s", what, target, ratio <= target + 0 ? "met" : "NOT MET")
}

function add_row(key, group, mode, name, program, size, rss, rss_max, faults, time_target, rss_target) {
    rows++
    row_key[rows] = key
    row_group[rows] = group
    row_mode[rows] = mode
    row_name[rows] = name
    row_program[rows] = program
    row_size[rows] = size
    row_rss[rows] = rss
    row_rss_max[rows] = rss_max
    row_faults[rows] = faults
    row_time_target[rows] = time_target
    row_rss_target[rows] = rss_target
}

BEGIN { FS = "\t" }

$1 == "command" { add_row($2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12) }

$1 == "time" {
    n = ++rounds_of[$2]
    round_of[$2, n] = $3
    round_medians[$2, n] = $4
    median_in_round[$2, $3] = $4
    if (!($2 in low) || $5 < low[$2]) low[$2] = $5
    if (!($2 in high) || $6 > high[$2]) high[$2] = $6
}

$1 == "tab" {
    n = ++presses_of[$2]
    press_times[$2, n] = $3 / 1e6
}

END {
    for (key in rounds_of) {
        n = rounds_of[key]
        for (i = 1; i <= n; i++) values[i] = round_medians[key, i]
        middle[key] = median(values, n)
    }
    for (which in presses_of) {
        n = presses_of[which]
        for (i = 1; i <= n; i++) values[i] = press_times[which, i]
        key = "tab-" which
        middle[key] = median(values, n)
        low[key] = values[1]
        high[key] = values[n]
    }
    for (r = 1; r <= rows; r++) if (row_key[r] == "floor-c") c_floor_rss = row_rss[r]

    # The single presses, against each other.
    add_row("tab-vo", "bash-press", "", "bash: one TAB, __start_vo (vo completion )", "", "", "", "", "", "-", "-")
    add_row("tab-floor", "bash-press", "", "bash: one TAB, a function that runs the floor", "", "", "", "", "", "-", "-")

    titles["floor"] = "floors"
    titles["request"] = "completion requests"
    titles["help"] = "help and errors"
    titles["script"] = "scripts, written to /dev/null"
    titles["example"] = "the example program, nimbus"
    titles["modes"] = "the other link modes"
    titles["bash-press"] = "bash: single TAB presses, in turn, in one loaded bash (timed by bash)"
    titles["bash-loop"] = "bash: one loaded bash pressing TAB 100 times, start to exit (hyperfine)"

    printf "\n%s; %s; %d round(s) of %d runs per command\n", machine, hyperfine, rounds, runs
    printf "Times in ms: the median of the round medians, the least and the most of all runs.\n"
    printf "xC: the median over the rounds of the median over the static C floor's in the same round;\n"
    printf "xC++: the same over the C++ floor of the same link mode.\n"
    printf "RSS: median peak resident memory (VmHWM at exit); xRSS: over the static C floor's.\n"
    header = sprintf("%-46s %8s %8s %8s %6s %6s %9s %8s %6s %6s  %s", "command", "median", "min", "max",
                     "xC", "xC++", "size KiB", "RSS KiB", "xRSS", "faults", "targets")
    line = header
    gsub(/./, "-", line)
    printf "%s\n%s\n", header, line

    last_group = ""
    json_rows = ""
    for (r = 1; r <= rows; r++) {
        key = row_key[r]
        group = row_group[r]
        if (group != last_group) {
            printf "%s:\n", titles[group]
            last_group = group
        }
        t = middle[key]
        ratio_c = ""
        ratio_cpp = ""
        if (group == "bash-press") {
            ratio_c = t / middle["tab-floor"]
        } else if (group == "bash-loop") {
            ratio_c = round_ratio(key, "tab-loop-floor")
        } else {
            ratio_c = round_ratio(key, "floor-c")
            if (row_mode[r] != "-") ratio_cpp = round_ratio(key, "floor-cpp@" row_mode[r])
        }
        rss_ratio = row_rss[r] == "" ? "" : row_rss[r] / c_floor_rss
        targets = verdict(ratio_c, row_time_target[r], "time")
        rss_verdict = verdict(rss_ratio, row_rss_target[r], "RSS")
        if (rss_verdict != "") targets = targets (targets == "" ? "" : ", ") rss_verdict
        name = row_name[r]
        if (row_mode[r] != "-" && row_mode[r] != "" && group != "floor" && group != "bash-loop") {
            name = name "  [" row_mode[r] "]"
        }
        printf "  %-44s %8.3f %8.3f %8.3f %6s %6s %9s %8s %6s %6s  %s\n", name, t * 1000, low[key] * 1000,
               high[key] * 1000, ratio_text(ratio_c), ratio_text(ratio_cpp),
               row_size[r] == "" ? "-" : sprintf("%.0f", row_size[r] / 1024),
               row_rss[r] == "" ? "-" : row_rss[r], ratio_text(rss_ratio),
               row_faults[r] == "" ? "-" : row_faults[r], targets

        json_rows = json_rows (json_rows == "" ? "" : ",\n") sprintf("    {\"key\": %s, \"group\": %s, \"link_mode\": %s, \"name\": %s, \"program\": %s, \"median_ms\": %s, \"min_ms\": %s, \"max_ms\": %s, \"ratio_to_c_floor\": %s, \"ratio_to_cpp_floor\": %s, \"binary_bytes\": %s, \"max_rss_kib\": %s, \"max_rss_kib_highest\": %s, \"rss_ratio_to_c_floor\": %s, \"minor_faults\": %s, \"time_target\": %s, \"time_target_met\": %s, \"rss_target\": %s, \"rss_target_met\": %s}",
            json_text(key), json_text(group), row_mode[r] == "-" || row_mode[r] == "" ? "null" : json_text(row_mode[r]),
            json_text(row_name[r]), row_program[r] == "" ? "null" : json_text(row_program[r]),
            json_number(t * 1000, "%.4f"), json_number(low[key] * 1000, "%.4f"), json_number(high[key] * 1000, "%.4f"),
            json_number(ratio_c, "%.4f"), json_number(ratio_cpp, "%.4f"), json_number(row_size[r], "%d"),
            json_number(row_rss[r], "%d"), json_number(row_rss_max[r], "%d"), json_number(rss_ratio, "%.4f"),
            json_number(row_faults[r], "%d"), row_time_target[r] == "-" ? "null" : row_time_target[r],
            met(ratio_c, row_time_target[r]), row_rss_target[r] == "-" ? "null" : row_rss_target[r],
            met(rss_ratio, row_rss_target[r]))
    }

    printf "{\n  \"started\": %s,\n  \"machine\": %s,\n  \"hyperfine\": %s,\n  \"rounds\": %d,\n  \"runs_per_round\": %d,\n  \"tab_presses\": %d,\n  \"commands\": [\n%s\n  ]\n}\n",
        json_text(started), json_text(machine), json_text(hyperfine), rounds, runs, presses, json_rows > json
}
