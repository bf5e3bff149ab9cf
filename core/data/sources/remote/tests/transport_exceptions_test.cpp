#include "core/data/models/json_fields.h"
#include "core/data/sources/remote/redacted_url.h"
#include "core/data/sources/remote/response_exceptions.h"
#include "core/data/sources/remote/transport_exceptions.h"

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
      {"/api/invites/v1/preview/" + inviteToken + "?hl=en", "/api/invites/v1/preview/k3Jf…(29 chars)"},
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
  EXPECT_STREQ(html.what(), "HTTP 500 for GET https://api.example/api/library/v2\n<html>oops</html>");
  EXPECT_EQ(html.message(), "HTTP 500 for GET https://api.example/api/library/v2");
  EXPECT_EQ(html.statusCode(), 500);
  EXPECT_EQ(html.method(), "GET");
  EXPECT_EQ(html.body(), "<html>oops</html>");
  EXPECT_EQ(html.uri(), url);  // the field keeps the whole address

  const HttpStatusException empty(502, "", "POST", QUrl("https://api.example/api/invites/v1/preview/" + inviteToken));
  EXPECT_STREQ(empty.what(), "HTTP 502 for POST https://api.example/api/invites/v1/preview/k3Jf…(29 chars)");
}

TEST(TransportExceptionsTest, TextsNeverCarryQueriesOrInviteTokens) {
  const QUrl url("https://api.example/api/invites/v1/preview/" + inviteToken + "?hl=en");
  const QString texts[] = {
      ClientException("Connection closed", url).text(),
      RequestAbortedException(url).text(),
      SocketException("Connection refused", url).text(),
      HttpException("Redirect loop detected", url).text(),
      HttpStatusException(404, "", "GET", url).text(),
      MalformedResponseException("GET", "/invites/v1/preview/" + inviteToken + "?hl=en", "bad").text(),
      EmptyResponseException("GET", "/invites/v1/preview/" + inviteToken).text(),
  };
  for (const auto& text : texts) {
    EXPECT_FALSE(text.contains(inviteToken)) << text.toStdString();
    EXPECT_FALSE(text.contains("hl=en")) << text.toStdString();
  }
  EXPECT_EQ(texts[0], "ClientException: Connection closed, uri=https://api.example/api/invites/v1/preview/k3Jf…(29 chars)");
  EXPECT_EQ(texts[1], "RequestAbortedException: Request aborted, uri=https://api.example/api/invites/v1/preview/k3Jf…(29 chars)");
  EXPECT_EQ(texts[3], "HttpException: Redirect loop detected, uri = https://api.example/api/invites/v1/preview/k3Jf…(29 chars)");
  EXPECT_EQ(ClientException("Connection closed").text(), "ClientException: Connection closed");
  EXPECT_EQ(TlsException("certificate has expired").text(), "TlsException: certificate has expired");
  EXPECT_EQ(FormatException("Unexpected character").text(), "FormatException: Unexpected character");
}

TEST(ResponseExceptionsTest, TextForms) {
  const MalformedResponseException byText("GET", "/library/v2?cursor=abc", "ожидался объект, пришёл List");
  EXPECT_EQ(byText.text(), "MalformedResponseException(GET /library/v2: ожидался объект, пришёл List)");
  EXPECT_EQ(byText.path(), "/library/v2?cursor=abc");
  EXPECT_FALSE(byText.cause());
  EXPECT_EQ(byText.causeText(), "ожидался объект, пришёл List");

  const auto reader = std::make_exception_ptr(JsonReadError("id", "missing, expected string"));
  const MalformedResponseException byError("PUT", "/me/v1", reader);
  EXPECT_EQ(byError.text(), R"(MalformedResponseException(PUT /me/v1: "id": missing, expected string))");
  EXPECT_EQ(byError.cause(), reader);

  EXPECT_EQ(EmptyResponseException("GET", "/correspondents/v1").text(),
            "EmptyResponseException(GET /correspondents/v1: ответ без тела там, где ожидался ресурс)");
}

TEST(TransportExceptionsTest, DurationsAndTimeouts) {
  const std::pair<std::chrono::microseconds, const char*> durations[] = {
      {0us, "0:00:00.000000"},       {1us, "0:00:00.000001"},        {30s, "0:00:30.000000"},
      {61500ms, "0:01:01.500000"},   {3661s, "1:01:01.000000"},      {100h, "100:00:00.000000"},
      {-1500ms, "-0:00:01.500000"},
  };
  for (const auto& [d, text] : durations) EXPECT_EQ(durationText(d), text) << text;

  EXPECT_EQ(CircuitOpenException("http://127.0.0.1:8080", 30s).text(),
            "CircuitOpenException: circuit \"http://127.0.0.1:8080\" is open, retry after 0:00:30.000000");
  EXPECT_EQ(CircuitOpenException("https://api.example:443", 0us).retryAfter(), 0us);
  EXPECT_EQ(TimeoutException("No response head", 10s).text(),
            "TimeoutException after 0:00:10.000000: No response head");
  EXPECT_EQ(TimeoutException("No body chunk").text(), "TimeoutException: No body chunk");
}

// Recoverable failures share one root that programming errors never reach, and each kind keeps
// its place in the family so classification can tell them apart.
TEST(TransportExceptionsTest, FamilyTree) {
  const QUrl url("https://api.example/api/me");
  auto kindOf = [](const std::exception_ptr& error) -> std::string {
    try {
      std::rethrow_exception(error);
    } catch (const HttpStatusException&) {
      return "status";
    } catch (const HttpException&) {
      return "http";
    } catch (const RequestAbortedException&) {
      return "aborted";
    } catch (const SocketException&) {
      return "socket";
    } catch (const ClientException&) {
      return "client";
    } catch (const AppException&) {
      return "recoverable";
    } catch (const std::logic_error&) {
      return "bug";
    }
  };
  const std::pair<std::exception_ptr, std::string> cases[] = {
      {std::make_exception_ptr(HttpStatusException(500, "", "GET", url)), "status"},
      {std::make_exception_ptr(HttpException("Redirect limit exceeded", url)), "http"},
      {std::make_exception_ptr(RequestAbortedException(url)), "aborted"},
      {std::make_exception_ptr(SocketException("Host not found", url)), "socket"},
      {std::make_exception_ptr(ClientException("Connection closed", url)), "client"},
      {std::make_exception_ptr(TimeoutException("late", 1s)), "recoverable"},
      {std::make_exception_ptr(CircuitOpenException("k", 1s)), "recoverable"},
      {std::make_exception_ptr(TlsException("bad certificate")), "recoverable"},
      {std::make_exception_ptr(EmptyResponseException("GET", "/x")), "recoverable"},
      {std::make_exception_ptr(std::invalid_argument("bad argument")), "bug"},
  };
  for (const auto& [error, kind] : cases) EXPECT_EQ(kindOf(error), kind);
}

}  // namespace
