// A version text through the semantic-version parser: accepted exactly when the grammar allows it
// (with every number fitting 64 bits), and then printed back as the very same text, which parses
// to the same version.

#include <regex>

#include "shell/semver.h"
#include "tests/fuzz/harness.h"

namespace {

// The grammar of semantic versions 2.0.0, written independently of the parser.
const std::regex& grammar() {
  static const std::regex pattern(
      R"(^(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)\.(0|[1-9][0-9]*))"
      R"((-((0|[1-9][0-9]*|[0-9]*[a-zA-Z-][0-9a-zA-Z-]*)(\.(0|[1-9][0-9]*|[0-9]*[a-zA-Z-][0-9a-zA-Z-]*))*))?)"
      R"((\+([0-9a-zA-Z-]+(\.[0-9a-zA-Z-]+)*))?$)");
  return pattern;
}

// std::regex matches recursively; longer texts are checked by the round trip alone.
constexpr std::size_t kGrammarCheckLimit = 512;
constexpr long kMaxNumberDigits = 19;  // every 19-digit number fits 64 bits

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::text_of(data, size));
  const auto parsed = shell::SemVer::parse(text);

  if (text.size() <= kGrammarCheckLimit) {
    std::smatch parts;
    const bool grammatical = std::regex_match(text, parts, grammar());
    if (parsed.ok()) fuzz::require(grammatical, "a text outside the grammar was accepted");
    const bool numbers_fit = grammatical && parts[1].length() <= kMaxNumberDigits &&
                             parts[2].length() <= kMaxNumberDigits && parts[3].length() <= kMaxNumberDigits;
    if (numbers_fit) fuzz::require(parsed.ok(), "a version of the grammar was refused");
  }
  if (!parsed.ok()) {
    fuzz::require(!parsed.error().message.empty(), "a refusal without a reason");
    return 0;
  }
  const std::string printed = parsed->to_string();
  fuzz::require(printed == text, "the version prints as another text");
  const auto again = shell::SemVer::parse(printed);
  fuzz::require(again.ok() && *again == *parsed, "the printed version parses to another version");
  return 0;
}
