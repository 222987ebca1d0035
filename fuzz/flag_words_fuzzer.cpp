// ParseFlagWords on a fixed table of boolean flags and one text flag with
// arbitrary words, checked against a plain model of the parsing rules: the
// same error message, the same positional words (views of the given words,
// in order), and the same value and changed mark on every flag.
//
// Input: the words, separated by NUL bytes. The table is parsed twice, as a
// completion request does: first with "--" appended, then the words alone,
// so that values left by the first parse carry into the second.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "internal/cli/flags.h"
#include "internal/cli/quote.h"

namespace {

using vo::cli::FlagTable;
using vo::cli::Words;

// One row of the fixture table, from which both the model and the real flags are built. An empty
// shorthand means that the flag has none.
struct FixtureFlag {
  std::string_view name;
  std::string_view shorthand;
  bool defaultValue;
};

// "t" is a shorthand so that "-test." groups meet a known letter; "x" is a
// long name only, so "-x" must not find it.
constexpr FixtureFlag kFixture[] = {
    {"verbose", "v", true}, {"help", "h", false}, {"no-descriptions", "", false}, {"tls", "t", false}, {"x", "", false},
};
constexpr std::size_t kFlagCount = std::size(kFixture);

// The flag that takes a value: from "=", from the rest of a group, or from
// the next word.
constexpr std::string_view kTextName = "region";
// A named constant with static storage, since the real flag's shorthand is a one-byte view of its
// address.
constexpr char kTextShorthand = 'r';
constexpr std::string_view kTextDefault = "home";

// What the model expects of one boolean flag; CheckAgainstModel compares both fields with the real
// FlagSpec.
struct ModelFlag {
  FixtureFlag fixture;
  bool value;
  bool changed = false;
};

// The expected state of the table. Flags and text carry over from one Parse to the next, while the
// positional words, the word list and the index start afresh.
struct Model {
  std::vector<ModelFlag> flags;
  Words positional;
  std::string_view text = kTextDefault;
  bool textChanged = false;
  const Words* words = nullptr;
  // Shared by Parse and TakeNext: moving it in TakeNext makes Parse's loop skip the word taken as
  // a value.
  std::size_t index = 0;

  // The word after the current one, as a flag's value.
  bool TakeNext(std::string_view& value) {
    // At the last word nothing is taken and the index stays put.
    if (index + 1 >= words->size()) return false;
    // The next word is taken whatever it looks like, even "--": the words "-r", "--" set the text
    // to "--" and end no flags.
    value = (*words)[++index];
    return true;
  }

  Model() {
    for (const FixtureFlag& fixture : kFixture) flags.push_back({fixture, fixture.defaultValue});
  }

  ModelFlag* ByName(std::string_view name) {
    for (ModelFlag& flag : flags) {
      if (flag.fixture.name == name) return &flag;
    }
    return nullptr;
  }

  ModelFlag* ByShorthand(char letter) {
    for (ModelFlag& flag : flags) {
      // A flag without a shorthand holds an empty view, which cannot equal a one-byte view, so 'x'
      // gives null.
      if (flag.fixture.shorthand == std::string_view(&letter, 1)) return &flag;
    }
    return nullptr;
  }

  // Sets a flag from its text, or returns the expected message. Only the listed spellings count,
  // so "tRUE" is an error.
  static std::optional<std::string> Apply(ModelFlag& flag, std::string_view text) {
    for (std::string_view accepted : {"1", "t", "T", "true", "TRUE", "True"}) {
      if (text == accepted) {
        flag.value = true;
        flag.changed = true;
        return std::nullopt;
      }
    }
    for (std::string_view accepted : {"0", "f", "F", "false", "FALSE", "False"}) {
      if (text == accepted) {
        flag.value = false;
        flag.changed = true;
        return std::nullopt;
      }
    }
    // A rejected text still turns the value off but leaves the changed mark alone:
    // "--verbose=maybe" takes verbose from its default true to false, unmarked.
    flag.value = false;
    // Gives "-v, --verbose" for a flag with a shorthand and "--x" for one without.
    std::string display =
        flag.fixture.shorthand.empty() ? std::string() : "-" + std::string(flag.fixture.shorthand) + ", ";
    display += "--" + std::string(flag.fixture.name);
    return "invalid argument " + vo::cli::QuoteText(text) + " for " + vo::cli::QuoteText(display) +
           " flag: " + std::string(vo::cli::kBoolConversionName) + ": parsing " + vo::cli::QuoteText(text) +
           ": invalid syntax";
  }

  // Needs a word longer than "--", which Parse handles first; otherwise rest[0] would read past
  // the end.
  std::optional<std::string> LongFlag(std::string_view word) {
    std::string_view rest = word.substr(2);
    if (rest[0] == '-' || rest[0] == '=') return "bad flag syntax: " + std::string(word);
    std::size_t equals = rest.find('=');
    std::string_view name = rest.substr(0, equals);
    // The text flag is not in `flags`, so it has to be caught before ByName reports it as unknown.
    if (name == kTextName) {
      std::string_view value;
      // An "=" settles the value even when nothing follows: "--region=" stores an empty text and
      // leaves the next word alone.
      if (equals != std::string_view::npos) {
        value = rest.substr(equals + 1);
      } else if (!TakeNext(value)) {
        return "flag needs an argument: " + std::string(word);
      }
      text = value;
      textChanged = true;
      return std::nullopt;
    }
    ModelFlag* flag = ByName(name);
    if (flag == nullptr) return "unknown flag: --" + std::string(name);
    // A boolean takes no following word: in "--verbose false" the flag becomes true and "false" is
    // positional. "--verbose=" passes an empty text, which Apply rejects.
    return Apply(*flag, equals == std::string_view::npos ? std::string_view("true") : rest.substr(equals + 1));
  }

  // Works through a group letter by letter. Letters applied before an error keep their effect:
  // "-hq" sets help, then fails on 'q'.
  std::optional<std::string> ShortFlags(std::string_view word) {
    std::string_view letters = word.substr(1);
    while (!letters.empty()) {
      // Tested before each letter, so "-vtest.x" sets verbose and drops the rest. Without it,
      // "-test.x" would set tls and then fail on 'e'.
      if (letters.substr(0, 5) == "test.") return std::nullopt;
      if (letters[0] == kTextShorthand) {
        std::string_view value = letters.substr(1);
        // Drops one "=" at most: "-rabc" and "-r=abc" both give "abc", while "-r==a" gives "=a".
        if (value.substr(0, 1) == "=") value = value.substr(1);
        // Tests the group's length, not the value's: "-r=" has an empty value but must not take
        // the next word.
        if (letters.size() == 1 && !TakeNext(value)) return "flag needs an argument: 'r' in -r";
        text = value;
        textChanged = true;
        return std::nullopt;
      }
      ModelFlag* flag = ByShorthand(letters[0]);
      if (flag == nullptr) {
        // The cast keeps a byte of 0x80 or more from turning into a huge code point where char is
        // signed. The message shows only the letters still unread: "-vq" ends in "in -q".
        return "unknown shorthand flag: " + vo::cli::QuoteChar(static_cast<unsigned char>(letters[0])) + " in -" +
               std::string(letters);
      }
      std::string_view value = "true";
      // Needs at least one byte after "=". For "-v=" the flag becomes true and the next round
      // reports '=' as an unknown shorthand.
      if (letters.size() > 2 && letters[1] == '=') {
        value = letters.substr(2);
        letters = {};
      } else {
        letters.remove_prefix(1);
      }
      if (auto error = Apply(*flag, value)) return error;
    }
    return std::nullopt;
  }

  // Stops at the first error, keeping the positional words and flag changes made up to then. It
  // leaves flags unreset, as the second parse relies on the first one's values.
  std::optional<std::string> Parse(const Words& given) {
    positional.clear();
    words = &given;
    for (index = 0; index < given.size(); ++index) {
      std::string_view word = given[index];
      // The empty test comes first because word[0] needs a byte to read. A lone "-" is an ordinary
      // word.
      if (word.empty() || word == "-" || word[0] != '-') {
        positional.push_back(word);
      } else if (word == "--") {
        // Everything after "--" is positional, even words that look like flags; the "--" itself is
        // dropped.
        positional.insert(positional.end(), given.begin() + static_cast<std::ptrdiff_t>(index) + 1, given.end());
        return std::nullopt;
      } else if (word.substr(0, 2) == "--") {
        if (auto error = LongFlag(word)) return error;
      } else {
        if (auto error = ShortFlags(word)) return error;
      }
    }
    return std::nullopt;
  }
};

// Compares the whole state after failed parses too, so partial effects such as words collected
// before the error must match as well.
void CheckAgainstModel(const char* parse, const std::optional<vo::cli::Error>& error,
                       const std::optional<std::string>& expected, FlagTable& table, const Model& model) {
  std::string context = std::string(parse) + " parse: ";
  if (error.has_value() != expected.has_value() || (error && error->message != *expected)) {
    vo::fuzz::Fail(context + "error differs",
                   vo::fuzz::Compare("got", error ? error->message : "(none)", "want", expected.value_or("(none)")));
  }
  const Words& positional = table.positionalWords.Get();
  // Has to come before the loop, which indexes both lists by the real one's length.
  vo::fuzz::Check(positional.size() == model.positional.size(), context + "number of positional words differs");
  for (std::size_t index = 0; index < positional.size(); ++index) {
    // Positional words are the given words themselves, not copies.
    vo::fuzz::Check(positional[index].data() == model.positional[index].data() &&
                        positional[index].size() == model.positional[index].size(),
                    context + "positional word differs",
                    vo::fuzz::Compare("got", positional[index], "want", model.positional[index]));
  }
  for (std::size_t index = 0; index < kFlagCount; ++index) {
    const ModelFlag& want = model.flags[index];
    const vo::cli::FlagSpec* got = vo::cli::FlagByName(table, want.fixture.name);
    // Check aborts on failure, so the lines below can use the pointer.
    vo::fuzz::Check(got != nullptr, context + "flag lost", want.fixture.name);
    vo::fuzz::Check(got->value == want.value, context + "value differs", want.fixture.name);
    vo::fuzz::Check(got->changed == want.changed, context + "changed mark differs", want.fixture.name);
  }
  const vo::cli::FlagSpec* text = vo::cli::FlagByName(table, kTextName);
  vo::fuzz::Check(text != nullptr && text->text == model.text, context + "text value differs",
                  vo::fuzz::Compare("got", text->text, "want", model.text));
  vo::fuzz::Check(text->changed == model.textChanged, context + "text flag's changed mark differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string_view> fields = vo::fuzz::SplitAtNul(vo::fuzz::AsText(data, size));
  Words words(fields.begin(), fields.end());
  // Copies the views, not the bytes, so both lists point into the fuzzer's input and the address
  // comparison holds for either.
  Words withEnd = words;
  withEnd.push_back("--");

  vo::cli::TextFlag region{kTextName, std::string_view(&kTextShorthand, 1), kTextDefault, "usage"};
  vo::cli::FlagSpec* defined[] = {&region.spec};
  FlagTable table{.defined = defined};
  vo::cli::FlagSpec flags[kFlagCount];
  for (std::size_t index = 0; index < kFlagCount; ++index) {
    const FixtureFlag& fixture = kFixture[index];
    vo::cli::DefineBoolFlag(table, flags[index], fixture.name, fixture.shorthand, fixture.defaultValue, "usage");
  }
  std::vector<std::string_view> addedNames;
  for (const vo::cli::FlagSpec& flag : table.added) addedNames.push_back(flag.name);
  // The fixture starts with "verbose", "help", so this order shows that DefineBoolFlag sorts as it
  // adds. The count shows that the text flag is not among the added ones.
  vo::fuzz::Check(addedNames.size() == kFlagCount && std::is_sorted(addedNames.begin(), addedNames.end()),
                  "flags are not in byte order of names");

  // One model serves both parses, as one table does.
  Model model;
  std::optional<std::string> expected = model.Parse(withEnd);
  vo::cli::MaybeError error = vo::cli::ParseFlagWords(table, withEnd);
  CheckAgainstModel("first", error, expected, table, model);

  // Input "-r" shows the carry-over: the first parse stores "--" as the text, the second fails for
  // want of an argument, and both text and changed mark must survive that.
  expected = model.Parse(words);
  error = vo::cli::ParseFlagWords(table, words);
  CheckAgainstModel("second", error, expected, table, model);
  // Comes after the last comparison, since the model has no reset to compare with.
  vo::cli::ResetFlags(table);
  return 0;
}
