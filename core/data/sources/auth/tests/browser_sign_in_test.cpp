#include "core/data/sources/auth/browser_sign_in.h"
#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/auth/loopback_responder.h"
#include "core/data/sources/auth/tests/browser_player.h"
#include "tests/support/testing.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace lyrette;
using namespace lyrette::testing;
using namespace std::chrono_literals;

namespace {

class BrowserSignInTest : public ::testing::Test {
 protected:
  // The opener looks at the two flags on each call, so a test can change the outcome between
  // attempts. It records the page before it throws or answers, which keeps the state of a failed
  // attempt available to stateOf().
  BrowserSignInTest()
      : signIn(
            [this](const QUrl& page) -> QCoro::Task<bool> {
              opened.append(page);
              // The lambda is a coroutine, so this exception comes out where its task is awaited,
              // not from the call itself.
              if (openerThrows) throw std::runtime_error("no browser here");
              co_return openerAnswer;
            },
            testSignInPage, testDonePage, clock) {}

  // A negative index means the last page opened. At least one attempt must have reached the
  // opener, since at() on an empty list is out of range.
  QString stateOf(int attempt = -1) const {
    return QUrlQuery(opened.at(attempt < 0 ? opened.size() - 1 : attempt)).queryItemValue("state");
  }
  // Dereferenced without a check, so an attempt must have started the listener first.
  quint16 port() const { return *signIn.port(); }

  // A GET of the callback with the given query (the state of the last attempt unless given).
  QByteArray get(const QString& query) const {
    // The query goes in as it is: the caller writes state= itself and percent-encodes what needs
    // it.
    return "GET /callback?" + query.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  }

  // Declared before signIn, which is built with it and is destroyed before it.
  ManualClock clock;
  // In order of the attempts, so the index is the one stateOf() takes.
  QList<QUrl> opened;
  // False stands for a browser that did not come up.
  bool openerAnswer = true;
  bool openerThrows = false;
  BrowserSignIn signIn;
};

TEST_F(BrowserSignInTest, TheSignInPageCarriesTheMethodIntentPortAndAFreshState) {
  // QCoro tasks start running when they are created, so both attempts are under way before either
  // is run to its end.
  auto first = signIn.awaitCredential(SignInMethod::google, BrowserIntent::signIn);
  auto second = signIn.awaitCredential(SignInMethod::apple, BrowserIntent::reauth);
  // Starting another attempt ends the first with none, on the same port.
  EXPECT_EQ(run(std::move(first)), std::nullopt);
  ASSERT_EQ(opened.size(), 2);
  const QUrlQuery query(opened[1]);
  EXPECT_EQ(query.queryItemValue("provider"), "apple");
  EXPECT_EQ(query.queryItemValue("intent"), "reauth");
  EXPECT_EQ(query.queryItemValue("port"), QString::number(port()));
  EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue("port"), QString::number(port()));
  // \A and \z hold the match to the whole string, where $ would also accept a trailing newline.
  // None of these characters needs escaping in a URL, which is why the tests can append a state to
  // a query unchanged.
  static const QRegularExpression shape("\\A[A-Za-z0-9_-]{43}\\z");
  EXPECT_TRUE(shape.match(stateOf(0)).hasMatch()) << stateOf(0).toStdString();
  EXPECT_TRUE(shape.match(stateOf(1)).hasMatch());
  EXPECT_NE(stateOf(0), stateOf(1));
  // The page to open by hand is the waiting attempt's, and goes with it.
  EXPECT_EQ(signIn.pendingPage(), opened[1]);
  signIn.abandon();
  EXPECT_EQ(run(std::move(second)), std::nullopt);
  EXPECT_EQ(signIn.pendingPage(), std::nullopt);
}

// Tries each IPv4 address of the machine except the loopback ones. Where there is no other address
// the loop checks nothing and the test passes.
TEST_F(BrowserSignInTest, TheListenerAnswersOnlyOnTheLoopbackInterface) {
  auto waiting = signIn.awaitCredential(SignInMethod::google, BrowserIntent::signIn);
  for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
    if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol) continue;
    QTcpSocket outside;
    outside.connectToHost(address, port());
    // A refused connection and one that gets no answer in two seconds both give false.
    EXPECT_FALSE(outside.waitForConnected(2000)) << address.toString().toStdString();
  }
  // No callback will come, so the attempt has to be ended before its task can be run to the end.
  signIn.abandon();
  run(std::move(waiting));
}

TEST_F(BrowserSignInTest, ACallbackIsHeldUntilTheArrivalIsFinishedOnce) {
  LogCapture log;
  auto waiting = signIn.awaitCredential(SignInMethod::google, BrowserIntent::signIn);
  EXPECT_EQ(
      log.matching(QStringLiteral("[BrowserSignIn] Waiting for google on 127.0.0.1:%1").arg(port()))
          .size(),
      1);
  BrowserConnection browser(port());
  // The access_token parameter is present but empty, which must count the same as leaving it out;
  // the comparison with the credential below shows it.
  browser.send(
      get("state=" + stateOf() + "&provider=google.com&id_token=g-id&nonce=n1&access_token="));
  const auto arrival = run(std::move(waiting));
  ASSERT_TRUE(arrival);
  EXPECT_EQ(arrival->credential(),
            (ProviderCredential{.providerId = "google.com", .idToken = "g-id", .nonce = "n1"}));
  // The credential is already handed over, yet the browser still waits: its answer depends on what
  // the caller makes of the credential.
  EXPECT_FALSE(browser.answeredYet());
  arrival->finish();
  // The first call decides. Had this one counted, the address below would carry error=failed.
  arrival->finish(QStringLiteral("failed"));
  const Answer answer = parse(browser.answer());
  EXPECT_EQ(answer.status, "HTTP/1.1 302 Found");
  EXPECT_EQ(answer.location, "https://site.test/auth/done?hl=en");
  EXPECT_EQ(answer.cacheControl, "no-store");
  EXPECT_TRUE(answer.body.isEmpty());
  // No token, and not the state, reaches the log.
  for (const QString& line : log.lines()) {
    EXPECT_FALSE(line.contains("g-id") || line.contains(stateOf())) << line.toStdString();
  }
}

TEST_F(BrowserSignInTest, AFormPostCarriesTheSameParameters) {
  auto waiting = signIn.awaitCredential(SignInMethod::apple, BrowserIntent::signIn);
  // In form encoding a plus sign is a space and %2B is a plus sign, so p+1%2B must arrive as "p
  // 1+". The body is built first because Content-Length needs its size in bytes.
  const QByteArray form =
      "state=" + stateOf().toUtf8() + "&provider=apple.com&pending_token=p+1%2B";
  BrowserConnection browser(port());
  browser.send(
      "POST /callback HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
      "application/x-www-form-urlencoded\r\n"
      "Content-Length: " +
      QByteArray::number(form.size()) + "\r\n\r\n" + form);
  const auto arrival = run(std::move(waiting));
  ASSERT_TRUE(arrival);
  EXPECT_EQ(arrival->credential().pendingToken, "p 1+");
  arrival->finish(QStringLiteral("failed"));
  EXPECT_EQ(parse(browser.answer()).error(), "failed");
}

TEST_F(BrowserSignInTest, AForeignStateIsStaleAndTheRealAttemptGoesOnWaiting) {
  auto waiting = signIn.awaitCredential(SignInMethod::google, BrowserIntent::signIn);
  LogCapture log;
  BrowserConnection stranger(port());
  // A freshly made state has the right shape but belongs to no attempt, so it is refused for its
  // value and not for its form.
  stranger.send(get("state=" + BrowserSignIn::makeState() + "&provider=google.com&id_token=x"));
  EXPECT_EQ(parse(stranger.answer()).error(), "stale");
  EXPECT_EQ(log.matching("[BrowserSignIn] Callback with a stale or foreign state ignored").size(),
            1);
  BrowserConnection noState(port());
  noState.send(get("provider=google.com&id_token=x"));
  EXPECT_EQ(parse(noState.answer()).error(), "stale");

  BrowserConnection browser(port());
  // cancel=1 wins over the token in the same request: the wait ends with none, and the browser is
  // answered without an arrival to finish.
  browser.send(get("state=" + stateOf() + "&cancel=1&provider=google.com&id_token=x"));
  EXPECT_EQ(run(std::move(waiting)), std::nullopt);
  EXPECT_EQ(parse(browser.answer()).error(), "cancelled");
  // Nothing is pending any more: a late second tab gets the stale page.
  BrowserConnection late(port());
  // stateOf() still gives the state of the cancelled attempt, which was right a moment ago and now
  // matches nothing.
  late.send(get("state=" + stateOf() + "&provider=google.com&id_token=x"));
  EXPECT_EQ(parse(late.answer()).error(), "stale");
}

TEST_F(BrowserSignInTest, ACallbackWithoutTokensFailsTheWaitAndOtherPathsAreNotFound) {
  auto waiting = signIn.awaitCredential(SignInMethod::google, BrowserIntent::signIn);
  BrowserConnection icon(port());
  // A browser may ask for an icon by itself, so another path gets a 404 and leaves the attempt
  // waiting.
  icon.send("GET /favicon.ico HTTP/1.1\r\n\r\n");
  const Answer notFound = parse(icon.answer());
  EXPECT_EQ(notFound.status, "HTTP/1.1 404 Not Found");
  EXPECT_TRUE(notFound.body.isEmpty());

  BrowserConnection browser(port());
  // All three token parameters are there but empty, which counts as no token at all.
  browser.send(
      get("state=" + stateOf() + "&provider=google.com&id_token=&access_token=&pending_token="));
  try {
    run(std::move(waiting));
    FAIL() << "no failure";
  } catch (const AuthFailure& failure) {
    EXPECT_EQ(failure.code(), "provider-failed");
    EXPECT_EQ(failure.message(), "callback without tokens");
  }
  // There is no arrival to finish in this case, so the sign-in itself has to send the browser to
  // the failure page.
  EXPECT_EQ(parse(browser.answer()).error(), "failed");
}

TEST_F(BrowserSignInTest, OversizedSlowAndUnknownRequestsAreRefusedWithoutEndingTheAttempt) {
  auto waiting = signIn.awaitCredential(SignInMethod::google, BrowserIntent::signIn);
  BrowserConnection huge(port());
  // The state is the right one, so the refusal is due to the size alone.
  huge.send("GET /callback?state=" + stateOf().toUtf8() + "&x=" + QByteArray(9000, 'a') +
            " HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(parse(huge.answer()).status.startsWith("HTTP/1.1 431"));

  BrowserConnection bigBody(port());
  // No body follows: the declared length is enough to refuse the request, without waiting for
  // 20000 bytes.
  bigBody.send("POST /callback HTTP/1.1\r\nContent-Length: 20000\r\n\r\n");
  EXPECT_TRUE(parse(bigBody.answer()).status.startsWith("HTTP/1.1 413"));

  BrowserConnection put(port());
  put.send("PUT /callback?state=" + stateOf().toUtf8() + " HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(parse(put.answer()).status.startsWith("HTTP/1.1 405"));

  BrowserConnection slow(port());
  // Without the end of the request line the request stays incomplete, and only the clock can end
  // it.
  slow.send("GET /callback?state=" + stateOf().toUtf8());
  // The client can be connected before the server has taken the connection up. Advancing the clock
  // before a timer is registered would miss it, and the 408 would not come.
  ASSERT_TRUE(waitUntil([&] { return clock.pendingTimers() > 0; }));
  clock.advance(10s);
  EXPECT_TRUE(parse(slow.answer()).status.startsWith("HTTP/1.1 408"));

  // The attempt is still the one the listener waits for.
  BrowserConnection browser(port());
  browser.send(get("state=" + stateOf() + "&provider=google.com&id_token=g"));
  const auto arrival = run(std::move(waiting));
  ASSERT_TRUE(arrival);
  arrival->finish();
}

// The clock is never advanced here, so no time-out can free a place: room for the browser must
// come from closing idle connections.
TEST(LoopbackResponderTest, IdleConnectionsAreCappedAndTheCallbackStillGetsThrough) {
  ManualClock clock;
  QStringList paths;
  LoopbackResponder responder(
      [&](const LoopbackResponder::Request& request,
          std::shared_ptr<LoopbackResponder::Reply> reply) {
        paths << request.path;
        // The immediate 404 is how the test sees below that the request reached the handler.
        reply->notFound();
      },
      clock);
  ASSERT_EQ(responder.listen(), std::nullopt);
  const std::size_t cap = LoopbackResponder::Limits{}.maxConnections;

  // Another local user opens many connections and sends nothing.
  std::vector<std::unique_ptr<QTcpSocket>> idle;
  for (int i = 0; i < 20; ++i) {
    idle.push_back(std::make_unique<QTcpSocket>());
    idle.back()->connectToHost(QHostAddress::LocalHost, responder.port());
    ASSERT_TRUE(idle.back()->waitForConnected(5000));
  }
  // Counts from the client's side. A socket shows the server's close only after events were
  // processed, hence the wait around it.
  const auto closed = [&] {
    return std::count_if(idle.begin(), idle.end(), [](const auto& socket) {
      return socket->state() == QAbstractSocket::UnconnectedState;
    });
  };
  // With a cap of 8, for example, at least 12 of the 20 must be closed. The cast keeps the
  // subtraction signed, so a cap above 20 gives a negative number and not a huge one.
  ASSERT_TRUE(waitUntil([&] { return closed() >= 20 - long(cap); }));
  EXPECT_LE(responder.connectionCount(), cap);

  // The browser's callback comes last and is still answered, long before any read time-out.
  BrowserConnection browser(responder.port());
  browser.send("GET /callback?state=s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_TRUE(parse(browser.answer()).status.startsWith("HTTP/1.1 404"));
  // The idle connections sent nothing and so never reached the handler.
  EXPECT_EQ(paths, QStringList{"/callback"});
  EXPECT_LE(responder.connectionCount(), cap);
}

TEST_F(BrowserSignInTest, AnArrivalNobodyFinishesSendsTheBrowserToTheFailurePage) {
  auto waiting = signIn.awaitCredential(SignInMethod::google, BrowserIntent::signIn);
  BrowserConnection browser(port());
  browser.send(get("state=" + stateOf() + "&provider=google.com&id_token=g"));
  const auto arrival = run(std::move(waiting));
  ASSERT_TRUE(arrival);
  // One second short of the limit the answer is still held; the next second reaches the limit
  // exactly, and that is enough to release it.
  clock.advance(BrowserSignIn::heldAnswerLimit - 1s);
  EXPECT_FALSE(browser.answeredYet());
  clock.advance(1s);
  EXPECT_EQ(parse(browser.answer()).error(), "failed");
  // The time-out finishes the arrival just as a call of finish() does.
  EXPECT_TRUE(arrival->isFinished());
}

TEST_F(BrowserSignInTest, ABrowserThatCannotBeOpenedIsUnavailable) {
  openerAnswer = false;
  try {
    run(signIn.awaitCredential(SignInMethod::google, BrowserIntent::signIn));
    FAIL();
  } catch (const AuthFailure& failure) {
    EXPECT_EQ(failure.code(), "browser-unavailable");
    EXPECT_EQ(failure.message(), std::nullopt);
  }
  // openerAnswer is still false, but the throw comes first, so the failure now carries the
  // exception's text as its message.
  openerThrows = true;
  try {
    run(signIn.awaitCredential(SignInMethod::google, BrowserIntent::signIn));
    FAIL();
  } catch (const AuthFailure& failure) {
    EXPECT_EQ(failure.code(), "browser-unavailable");
    EXPECT_EQ(failure.message(), "no browser here");
  }
  // The dropped attempt no longer takes callbacks.
  BrowserConnection browser(port());
  // The page was recorded before the opener threw, so this is the state of the attempt that just
  // failed. The listener itself is still there to answer.
  browser.send(get("state=" + stateOf() + "&provider=google.com&id_token=g"));
  EXPECT_EQ(parse(browser.answer()).error(), "stale");
}

// A user whose browser did not come up opens the page by hand: the next attempt gives its page
// to the other opener and waits for its callback; the attempt after it goes to the browser.
TEST_F(BrowserSignInTest, TheNextPageCanBeOpenedByHandAndTheCallbackStillArrives) {
  // The usual opener would fail, so an arrival can come only through the page opened by hand.
  openerAnswer = false;
  QList<QUrl> byHand;
  signIn.openNextWith([&](const QUrl& page) -> QCoro::Task<bool> {
    byHand.append(page);
    co_return true;
  });
  auto waiting = signIn.awaitCredential(SignInMethod::apple, BrowserIntent::signIn);
  // Holds right after the call, since the attempt runs as far as its wait before the call returns.
  ASSERT_EQ(byHand.size(), 1);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(signIn.pendingPage(), byHand[0]);
  BrowserConnection browser(port());
  // Taken from byHand because stateOf() reads opened, which is still empty.
  const QString state = QUrlQuery(byHand[0]).queryItemValue("state");
  browser.send(get("state=" + state + "&provider=apple.com&id_token=a-id"));
  const auto arrival = run(std::move(waiting));
  ASSERT_TRUE(arrival);
  arrival->finish();
  EXPECT_EQ(parse(browser.answer()).error(), std::nullopt);
  // The other opener served one attempt. This one goes back to the usual opener, which answers
  // false, and so it fails.
  EXPECT_THROW(run(signIn.awaitCredential(SignInMethod::apple, BrowserIntent::signIn)),
               AuthFailure);
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(byHand.size(), 1);
}

}  // namespace
