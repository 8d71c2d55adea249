// Text inputs: limits hold what a person types, not what the game sets.

#include "text/TextInput.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(TextInputTest, LimitsApplyToTypingOnly) {
  struct Case {
    const char* what;
    int maxChars;
    QString restrict;
    bool editable;
    QString typed;
    QString expected;
  };
  const Case cases[] = {
      {"no limit", 0, "", true, "Ada Lovelace", "Ada Lovelace"},
      {"at most five characters", 5, "", true, "Lovelace", "Lovel"},
      {"only the allowed characters", 0, "a-z", true, "ab1c!d", "abcd"},
      {"all but the excluded ones", 0, "^0-9", true, "a1b2", "ab"},
      {"not editable", 0, "", false, "abc", ""},
  };
  for (const auto& c : cases) {
    rt::TextInput input;
    input.setMaxChars(c.maxChars);
    input.setRestrict(c.restrict);
    input.setEditable(c.editable);
    input.type(c.typed);
    EXPECT_EQ(input.text(), c.expected) << c.what;
  }

  rt::TextInput name;
  name.setMaxChars(5);
  name.setText("Please Select a Coin");  // a prompt the game writes stays whole
  EXPECT_EQ(name.text(), "Please Select a Coin");
  name.type("x");
  EXPECT_EQ(name.text(), "Please Select a Coin");
  EXPECT_EQ(name.maxChars(), 5);
}

TEST(TextInputTest, PasswordsShowNoCharacters) {
  rt::TextInput input;
  input.setDisplayAsPassword(true);
  input.type("secret");
  EXPECT_EQ(input.text(), "secret");
  EXPECT_EQ(input.editor()->echoMode(), QLineEdit::Password);
  EXPECT_NE(input.editor()->displayText(), "secret");
}

}  // namespace
