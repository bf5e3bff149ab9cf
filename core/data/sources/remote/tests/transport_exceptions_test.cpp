#include "core/data/sources/remote/transport_exceptions.h"
#include "core/data/models/json_fields.h"
#include "core/data/sources/remote/redacted_url.h"
#include "core/data/sources/remote/response_exceptions.h"

#include "tests/support/testing.h"

#include <gtest/gtest.h>

using namespace lyrette;
using namespace std::chrono_literals;

namespace {

const QString inviteToken = "k3Jf9aQ2-77ZxYw0-secret-token";

TEST(RedactedUrlTest, DropsQueriesAndShortensInviteTokens) {
  const struct {
    QString path;
    QString shown;
  } paths[] = {
      {"/library/v2", "/library/v2"},
      {"/tracks/v1/search?q=my+secret+words", "/tracks/v1/search"},
      {"/library/v2?archived=false&cursor=abc#top", "/library/v2"},
      {"/invites/v1/preview/" + inviteToken, "/invites/v1/preview/k3Jf…(29 chars)"},
      {"/api/invites/v1/preview/" + inviteToken + "?hl=en",
       "/api/invites/v1/preview/k3Jf…(29 chars)"},
      {"/invites/v1/accept", "/invites/v1/accept"},
  };
  for (const auto& p : paths) EXPECT_EQ(redactedPath(p.path), p.shown) << p.path.toStdString();

  EXPECT_EQ(redactedUrl(QUrl("https://user:pw@api.example:8443/api/invites/v1/preview/" +
                             inviteToken + "?x=1#f")),
            "https://api.example:8443/api/invites/v1/preview/k3Jf…(29 chars)");
  EXPECT_EQ(redactedUrl(QUrl("http://127.0.0.1:9/api/me")), "http://127.0.0.1:9/api/me");
}

TEST(HttpStatusExceptionTest, MessageThenBody) {
  const QUrl url("https://api.example/api/library/v2?cursor=c2VjcmV0");
  const HttpStatusException html(500, "<html>oops</html>", "GET", url);
  EXPECT_STREQ(html.what(),
               "HTTP 500 for GET https://api.example/api/library/v2\n<html>oops</html>");
  EXPECT_EQ(html.message(), "HTTP 500 for GET https://api.example/api/library/v2");
  EXPECT_EQ(html.statusCode(), 500);
  EXPECT_EQ(html.method(), "GET");
  EXPECT_EQ(html.body(), "<html>oops</html>");
  EXPECT_EQ(html.url(), url);  // the field keeps the whole address
  EXPECT_EQ(html.text(), QString::fromUtf8(html.what()));

  const HttpStatusException empty(
      502, "", "POST", QUrl("https://api.example/api/invites/v1/preview/" + inviteToken));
  EXPECT_STREQ(empty.what(),
               "HTTP 502 for POST https://api.example/api/invites/v1/preview/k3Jf…(29 chars)");
}

TEST(TransportExceptionsTest, TextsNeverCarryQueriesOrInviteTokens) {
  const QUrl url("https://api.example/api/invites/v1/preview/" + inviteToken + "?hl=en");
  const QString texts[] = {
      QString::fromUtf8(TransportException("Connection closed", url).what()),
      QString::fromUtf8(RequestAbortedException("Request aborted", url).what()),
      QString::fromUtf8(HttpException("Redirect loop detected", url).what()),
      HttpStatusException(404, "", "GET", url).text(),
      MalformedResponseException("GET", "/invites/v1/preview/" + inviteToken + "?hl=en", "bad")
          .text(),
      EmptyResponseException("GET", "/invites/v1/preview/" + inviteToken).text(),
  };
  for (const auto& text : texts) {
    EXPECT_FALSE(text.contains(inviteToken)) << text.toStdString();
    EXPECT_FALSE(text.contains("hl=en")) << text.toStdString();
  }
  // The chain's failures keep the full address in their field only.
  EXPECT_EQ(TransportException("Connection closed", url).url(), url);
  EXPECT_EQ(FormatException("Unexpected character").text(),
            "FormatException: Unexpected character");
}

TEST(ResponseExceptionsTest, TextForms) {
  const MalformedResponseException byText("GET", "/library/v2?cursor=abc",
                                          "ожидался объект, пришёл List");
  EXPECT_EQ(byText.text(),
            "MalformedResponseException(GET /library/v2: ожидался объект, пришёл List)");
  EXPECT_EQ(byText.path(), "/library/v2?cursor=abc");
  EXPECT_FALSE(byText.cause());
  EXPECT_EQ(byText.causeText(), "ожидался объект, пришёл List");

  const auto reader = std::make_exception_ptr(JsonReadError("id", "missing, expected string"));
  const MalformedResponseException byError("PUT", "/me/v1", reader);
  EXPECT_EQ(byError.text(),
            R"(MalformedResponseException(PUT /me/v1: "id": missing, expected string))");
  EXPECT_EQ(byError.cause(), reader);

  EXPECT_EQ(
      EmptyResponseException("GET", "/correspondents/v1").text(),
      "EmptyResponseException(GET /correspondents/v1: ответ без тела там, где ожидался ресурс)");
}

TEST(TransportExceptionsTest, DurationsAndTimeouts) {
  const std::pair<std::chrono::microseconds, const char*> durations[] = {
      {0us, "0:00:00.000000"},      {1us, "0:00:00.000001"},   {30s, "0:00:30.000000"},
      {61500ms, "0:01:01.500000"},  {3661s, "1:01:01.000000"}, {100h, "100:00:00.000000"},
      {-1500ms, "-0:00:01.500000"},
  };
  for (const auto& [d, text] : durations) EXPECT_EQ(netmw::formatDuration(d), text) << text;

  EXPECT_STREQ(CircuitOpenException("http://127.0.0.1:8080", 30s).what(),
               "CircuitOpenException: circuit \"http://127.0.0.1:8080\" is open, retry after "
               "0:00:30.000000");
  EXPECT_EQ(CircuitOpenException("https://api.example:443", 0us).retryAfter(), 0us);
  const TimeoutException timeout("No response head", 10s);
  EXPECT_STREQ(timeout.what(), "No response head");
  EXPECT_EQ(timeout.limit(), 10s);
}

// One type per failure: the app's names are the chain's types, and the app's own failures keep
// their place in the family so classification can tell them apart. Programming errors never
// reach the recoverable roots.
TEST(TransportExceptionsTest, FamilyTree) {
  static_assert(std::is_same_v<TransportException, netmw::TransportException>);
  static_assert(std::is_same_v<RequestAbortedException, netmw::RequestAbortedException>);
  static_assert(std::is_same_v<TimeoutException, netmw::TimeoutException>);
  static_assert(std::is_same_v<CircuitOpenException, netmw::CircuitOpenException>);
  const QUrl url("https://api.example/api/me");
  auto kindOf = [](const std::exception_ptr& error) -> std::string {
    try {
      std::rethrow_exception(error);
    } catch (const HttpStatusException&) {
      return "status";
    } catch (const RequestAbortedException&) {
      return "aborted";
    } catch (const TransportException&) {
      return "transport";
    } catch (const HttpException&) {
      return "http";
    } catch (const AppException&) {
      return "app";
    } catch (const std::logic_error&) {
      return "bug";
    } catch (const std::runtime_error&) {
      return "recoverable";
    }
  };
  const std::pair<std::exception_ptr, std::string> cases[] = {
      {std::make_exception_ptr(HttpStatusException(500, "", "GET", url)), "status"},
      {std::make_exception_ptr(netmw::RedirectException("Too many redirects", url)), "http"},
      {std::make_exception_ptr(netmw::BodyTooLargeException(16, url)), "http"},
      {std::make_exception_ptr(RequestAbortedException("Request aborted", url)), "aborted"},
      {std::make_exception_ptr(TransportException("Host not found", url)), "transport"},
      {std::make_exception_ptr(TimeoutException("late", 1s)), "recoverable"},
      {std::make_exception_ptr(CircuitOpenException("k", 1s)), "recoverable"},
      {std::make_exception_ptr(EmptyResponseException("GET", "/x")), "app"},
      {std::make_exception_ptr(FormatException("bad")), "app"},
      {std::make_exception_ptr(std::invalid_argument("bad argument")), "bug"},
  };
  for (const auto& [error, kind] : cases) EXPECT_EQ(kindOf(error), kind);
}

}  // namespace
