/*
 * Tests shell::Invocation: its Responder, typed argument extraction from JSON, and the text for an
 * unknown command. Every invocation comes from make, which pairs the command and arguments with
 * two fixed strings and a responder that appends each (ok, value) it receives to a caller-owned
 * vector, so tests can count answers. Argument errors are checked as whole strings: "invalid args
 * `key` for command `cmd`: " followed by the cause, which is either a missing key, the JSON type
 * found, or an out-of-range number.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/invocation.h"

namespace {

using shell::Invocation;
using shell::Json;

struct Answer {
  bool ok;
  Json value;
};

// The responder keeps only the vector's address, so the vector must outlive the invocation and all
// of its copies.
Invocation make(std::string command, Json args, std::vector<Answer>* answers) {
  return Invocation{std::move(command), std::move(args), "main", "quillory-app://localhost",
                    shell::Responder([answers](bool ok, Json v) { answers->push_back({ok, std::move(v)}); })};
}

TEST(Responder, AnswersExactlyOnceWhateverCopyAnswers) {
  std::vector<Answer> answers;
  Invocation inv = make("greet", Json::object(), &answers);
  // The copy shares answered state with the original: after the first resolve, both the copy's
  // reject and the later resolve are dropped.
  Invocation copy = inv;
  inv.resolve("first");
  copy.reject("second");
  inv.resolve("third");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].ok);
  EXPECT_EQ(answers[0].value, "first");
  EXPECT_TRUE(copy.responder.answered());
}

TEST(Invocation, StringArgumentExtraction) {
  struct Case {
    const char* command;
    Json args;
    bool ok;
    std::string expected;  // the value, or the error text
  };
  // Extra keys are ignored, a key that differs only in case counts as missing, an array counts as
  // missing every key, and a wrong type names the JSON type found.
  const std::vector<Case> cases = {
      {"greet", {{"name", "Ada"}}, true, "Ada"},
      {"greet", {{"name", "Ada"}, {"path", "/x"}}, true, "Ada"},
      {"apple_vision_ocr", Json::object(), false,
       "invalid args `name` for command `apple_vision_ocr`: command apple_vision_ocr missing required key name"},
      {"greet", {{"Name", "Ada"}}, false,
       "invalid args `name` for command `greet`: command greet missing required key name"},
      {"greet", {{"name", 5}}, false, "invalid args `name` for command `greet`: type must be string, but is number"},
      {"greet", {{"name", nullptr}}, false, "invalid args `name` for command `greet`: type must be string, but is null"},
      {"greet", Json::array({"Ada"}), false,
       "invalid args `name` for command `greet`: command greet missing required key name"},
  };
  for (const auto& c : cases) {
    std::vector<Answer> answers;
    auto value = make(c.command, c.args, &answers).arg<std::string>("name");
    SCOPED_TRACE(c.args.dump());
    ASSERT_EQ(value.ok(), c.ok);
    EXPECT_EQ(c.ok ? value.value() : value.error().message, c.expected);
  }
}

TEST(Invocation, NumberArgumentRejectsOtherTypes) {
  std::vector<Answer> answers;
  EXPECT_EQ(*make("x", {{"id", 7}}, &answers).arg<std::uint64_t>("id"), 7u);
  EXPECT_EQ(make("x", {{"id", "7"}}, &answers).arg<std::uint64_t>("id").error().message,
            "invalid args `id` for command `x`: type must be number, but is string");
  // -1 does not fit an unsigned 64-bit value, so it is refused.
  EXPECT_FALSE(make("x", {{"id", -1}}, &answers).arg<std::uint64_t>("id").ok());
}

TEST(Invocation, A32BitNumberArgumentTakesOnlyWholeNumbersThatFit) {
  struct Case {
    Json value;
    bool ok;
    std::string expected;  // the value, or what the error says after the argument's name
  };
  // The refused value is printed as JSON writes it, so 1e3 appears as 1000.0; a floating value is
  // refused even when it is whole, like 0.0.
  const std::string range = "must be a whole number from 0 to 4294967295, but is ";
  const Case cases[] = {
      {0, true, "0"},
      {4294967295u, true, "4294967295"},
      {4294967296u, false, range + "4294967296"},
      {4294967303u, false, range + "4294967303"},
      {-1, false, range + "-1"},
      {Json::parse("-4294967296"), false, range + "-4294967296"},
      {1.5, false, range + "1.5"},
      {Json::parse("1e3"), false, range + "1000.0"},
      {Json::parse("0.0"), false, range + "0.0"},
      {"1", false, "type must be number, but is string"},
      {nullptr, false, "type must be number, but is null"},
      {true, false, "type must be number, but is boolean"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    std::vector<Answer> answers;
    auto value = make("x", {{"id", c.value}}, &answers).arg<std::uint32_t>("id");
    ASSERT_EQ(value.ok(), c.ok);
    // Successful values are compared as text so that both outcomes use one string check.
    EXPECT_EQ(c.ok ? std::to_string(*value) : value.error().message,
              c.ok ? c.expected : "invalid args `id` for command `x`: " + c.expected);
  }
}

TEST(Invocation, NotFoundText) { EXPECT_EQ(shell::command_not_found("Greet"), "Command Greet not found"); }

}  // namespace
