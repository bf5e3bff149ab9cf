#include "features/auth/screen/email_form_logic.h"

#include "core/l10n/app_localizations.h"
#include "net_middleware/async_support.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>

using namespace lyrette;

namespace {

const AppLocalizations& englishTexts() {
  return AppLocalizations::lookup(QLocale(QLocale::English));
}

const QString emailRequired = QStringLiteral("Enter your email");
const QString emailInvalid = QStringLiteral("Enter a valid email address.");
const QString passwordRequired = QStringLiteral("Enter your password");
const QString tooShort = QStringLiteral("At least 6 characters");

TEST(EmailFormValidation, EmailTable) {
  const struct {
    QString trimmed;
    std::optional<QString> error;
  } rows[] = {
      {"", emailRequired},
      {"ada@example.org", std::nullopt},
      {"a@b.c", std::nullopt},
      {"ada lovelace@example.org", emailInvalid},
      {"ada@@example.org", emailInvalid},
      {"ada@example", emailInvalid},
      {"@example.org", emailInvalid},
      {"ada@example.", emailInvalid},
      {"ada@exa mple.org", emailInvalid},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(EmailFormLogic::validateEmail(row.trimmed, englishTexts()), row.error)
        << row.trimmed.toStdString();
  }
}

TEST(EmailFormValidation, PasswordTable) {
  const struct {
    QString password;
    AuthFormMode mode;
    std::optional<QString> error;
  } rows[] = {
      {"", AuthFormMode::signIn, passwordRequired},
      {"", AuthFormMode::register_, passwordRequired},
      {"12345", AuthFormMode::register_, tooShort},
      {"12345", AuthFormMode::signIn, std::nullopt},
      {"123456", AuthFormMode::register_, std::nullopt},
      // Spaces are not trimmed: they count.
      {"   ", AuthFormMode::signIn, std::nullopt},
      {"     ", AuthFormMode::register_, tooShort},
      {"      ", AuthFormMode::register_, std::nullopt},
      // Counted in UTF-16 code units: three emoji are six.
      {QString::fromUtf8("\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5"),
       AuthFormMode::register_, std::nullopt},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(EmailFormLogic::validatePassword(row.password, row.mode, englishTexts()), row.error)
        << row.password.toStdString() << " " << toString(row.mode).toStdString();
  }
}

TEST(EmailFormValidation, ModeTexts) {
  EXPECT_EQ(toString(AuthFormMode::signIn), "AuthFormMode.signIn");
  EXPECT_EQ(toString(AuthFormMode::register_), "AuthFormMode.register");
}

// The form over calls that record themselves; a reset waits until the test lets it end.
class EmailFormTest : public ::testing::Test {
 protected:
  QCoro::Task<bool> answer(QString call) {
    journal << call;
    co_return result;
  }
  QCoro::Task<bool> reset(QString email, QString language) {
    journal << "reset " + email + " " + language;
    auto& gate = gates.emplace_back();
    auto waiting = gate.wait();
    co_return co_await std::move(waiting);
  }

  std::unique_ptr<EmailFormLogic> make(AuthFormMode mode) {
    auto form = std::make_unique<EmailFormLogic>(
        englishTexts(), mode,
        EmailFormCalls{
            .signInWithEmail = [this](QString e,
                                      QString p) { return answer("signIn " + e + "|" + p); },
            .registerWithEmail = [this](QString e,
                                        QString p) { return answer("register " + e + "|" + p); },
            .resetPassword = [this](QString e, QString l) { return reset(e, l); },
            .clearError = [this] { journal << "clearError"; },
            .onStart = [this] { journal << "onStart"; },
            .notice = [this](QString text) { journal << "notice " + text; },
        });
    form->changed = [this] { ++changes; };
    return form;
  }

  // Typing a whole text into a field at once, then a cursor move (the same text again).
  void type(EmailFormLogic& f, QString email, QString password) {
    f.emailChanged(email);
    f.passwordChanged(password);
    journal.clear();
  }

  QStringList journal;
  bool result = true;
  int changes = 0;
  std::deque<netmw::detail::SharedResult<bool>> gates;
  std::unique_ptr<EmailFormLogic> form = make(AuthFormMode::signIn);
};

bool finish(QCoro::Task<bool> task) {
  // The calls here complete at once, so the task has ended when it returns.
  std::optional<bool> out;
  auto body = [&]() -> QCoro::Task<> { out = co_await std::move(task); };
  auto running = body();
  EXPECT_TRUE(out.has_value());
  return out.value_or(false);
}

TEST_F(EmailFormTest, EmptySubmitShowsBothErrorsAndCallsNothing) {
  EXPECT_FALSE(finish(form->submit()));
  EXPECT_EQ(form->emailError(), emailRequired);
  EXPECT_EQ(form->passwordError(), passwordRequired);
  EXPECT_EQ(changes, 1);  // both lines in one change
  EXPECT_TRUE(journal.isEmpty());
}

TEST_F(EmailFormTest, SubmitSendsTheTrimmedAddressAndThePasswordAsTyped) {
  type(*form, "  ada@example.org \t", " secret ");
  EXPECT_TRUE(finish(form->submit()));
  EXPECT_EQ(journal, (QStringList{"onStart", "signIn ada@example.org| secret "}));

  form->selectMode(AuthFormMode::register_);
  journal.clear();
  result = false;
  EXPECT_FALSE(finish(form->submit()));
  EXPECT_EQ(journal, (QStringList{"onStart", "register ada@example.org| secret "}));
}

TEST_F(EmailFormTest, SubmitKeepsOnlyTheErrorsThatStillHold) {
  type(*form, "ada@example", "");
  finish(form->submit());
  EXPECT_EQ(form->emailError(), emailInvalid);
  EXPECT_EQ(form->passwordError(), passwordRequired);

  // Register with a short password and a now valid address: both lines change in one go.
  form = make(AuthFormMode::register_);
  type(*form, "ada@example", "12345");
  finish(form->submit());
  form->emailChanged("ada@example.org");
  finish(form->submit());
  EXPECT_EQ(form->emailError(), std::nullopt);
  EXPECT_EQ(form->passwordError(), tooShort);
  EXPECT_FALSE(journal.contains("onStart"));
}

TEST_F(EmailFormTest, CursorMovesKeepAnErrorTypingClearsIt) {
  finish(form->submit());
  journal.clear();
  form->emailChanged("");     // a cursor move: same text
  form->passwordChanged("");  // likewise
  EXPECT_EQ(form->emailError(), emailRequired);
  EXPECT_EQ(form->passwordError(), passwordRequired);
  EXPECT_TRUE(journal.isEmpty());

  form->emailChanged("a");
  EXPECT_EQ(form->emailError(), std::nullopt);
  EXPECT_EQ(form->passwordError(), passwordRequired);  // the other field keeps its line
  EXPECT_EQ(journal, QStringList{"clearError"});

  // Typing without an error line still clears the page's banner.
  form->emailChanged("ad");
  EXPECT_EQ(journal, (QStringList{"clearError", "clearError"}));
}

TEST_F(EmailFormTest, SwitchingModeKeepsTextsAndClearsBothErrors) {
  type(*form, "ada", "");
  finish(form->submit());
  journal.clear();
  form->selectMode(AuthFormMode::signIn);  // the current mode: nothing
  EXPECT_TRUE(form->emailError().has_value());
  EXPECT_TRUE(journal.isEmpty());

  form->selectMode(AuthFormMode::register_);
  EXPECT_EQ(form->mode(), AuthFormMode::register_);
  EXPECT_EQ(form->passwordAutofillHint(), "newPassword");
  EXPECT_EQ(form->emailError(), std::nullopt);
  EXPECT_EQ(form->passwordError(), std::nullopt);
  EXPECT_EQ(journal, QStringList{"clearError"});

  // The texts are still there: the address is still refused.
  finish(form->submit());
  EXPECT_EQ(form->emailError(), emailInvalid);
}

TEST_F(EmailFormTest, ForgotWithAnInvalidAddressShowsTheEmailErrorOnlyAndCallsNothing) {
  type(*form, "ada@", "");
  finish(form->submit());
  form->passwordChanged("x");  // clears the password line
  form->passwordChanged("");
  journal.clear();
  auto task = form->forgotPassword("en");
  EXPECT_EQ(form->emailError(), emailInvalid);
  EXPECT_EQ(form->passwordError(), std::nullopt);
  EXPECT_TRUE(journal.isEmpty());
}

TEST_F(EmailFormTest, ForgotAsksForAResetAndShowsANoticeOnlyOnSuccess) {
  type(*form, " ada@example.org ", "");
  auto first = form->forgotPassword("de");
  gates.back().complete(true);
  EXPECT_EQ(journal,
            (QStringList{"onStart", "reset ada@example.org de",
                         "notice Check ada@example.org for a password reset link. If you don't "
                         "see it, check your spam folder."}));
  EXPECT_EQ(form->passwordError(), std::nullopt);  // the password is not looked at

  journal.clear();
  auto second = form->forgotPassword("de");
  gates.back().complete(false);
  EXPECT_EQ(journal, (QStringList{"onStart", "reset ada@example.org de"}));
}

TEST_F(EmailFormTest, ResetEndingAfterTheFormWentAwayShowsNoNotice) {
  type(*form, "ada@example.org", "");
  auto task = form->forgotPassword("en");
  form.reset();
  gates.back().complete(true);
  EXPECT_EQ(journal, (QStringList{"onStart", "reset ada@example.org en"}));
}

}  // namespace
