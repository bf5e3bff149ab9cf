#include "net_middleware/exceptions.h"
#include "net_test_support.h"

#include <QBuffer>

namespace netmw::testing {
namespace {

TEST(NetworkClient, SendsMethodHeadersAndBodyAndReadsTheAnswer) {
  struct Case {
    QByteArray method;
    QByteArray body;
    QByteArray expectedBody;  // what the client reads back
  };
  const QList<Case> cases = {
      {"GET", {}, "answer"},    {"POST", "{\"a\":1}", "answer"}, {"PUT", "x", "answer"},
      {"PATCH", "y", "answer"}, {"DELETE", {}, "answer"},        {"OPTIONS", {}, "answer"},
      {"HEAD", {}, {}},
  };
  LoopbackHttpServer server;
  server.answerAll(201, "answer", {{"X-Reply", "yes"}});
  auto client = loopbackClient();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method.toStdString());
    HttpRequest request(c.method, server.url("/items?id=7"), {{"X-Test", "1"}}, c.body);
    StreamedResponse response = run(client->send(request));
    EXPECT_EQ(response.statusCode, 201);
    EXPECT_EQ(response.reasonPhrase, QStringLiteral("Created"));
    EXPECT_EQ(response.headers.value("x-reply"), QByteArray("yes"));
    EXPECT_EQ(response.contentLength, 6);
    EXPECT_EQ(response.request.url, request.url);
    EXPECT_EQ(bodyOf(response), c.expectedBody);
    const auto& seen = server.requests().last();
    EXPECT_EQ(seen.method, c.method);
    EXPECT_EQ(seen.target, "/items?id=7");
    EXPECT_EQ(seen.header("X-Test"), QByteArray("1"));
    EXPECT_EQ(seen.body, c.body);
    EXPECT_EQ(seen.header("Cookie"), std::nullopt);
  }
}

TEST(NetworkClient, ErrorStatusesAreAnswersNotFailures) {
  LoopbackHttpServer server;
  auto client = loopbackClient();
  for (int status : {400, 401, 404, 409, 429, 500, 503}) {
    SCOPED_TRACE(status);
    server.answerAll(status, "problem");
    Response response = run(client->get(server.url("/x")));
    EXPECT_EQ(response.statusCode, status);
    EXPECT_EQ(response.body, "problem");
  }
}

TEST(NetworkClient, UnreachableServerIsATransportFailure) {
  quint16 port = 0;
  {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    port = closed.serverPort();
  }
  auto client = loopbackClient();
  const QUrl url(QStringLiteral("http://127.0.0.1:%1/x").arg(port));
  EXPECT_THROW(run(client->send(get(url))), TransportException);
  EXPECT_TRUE(isTransportFailure(std::make_exception_ptr(TransportException("x"))));
}

// The server takes the request, acts on it and goes away before answering: the request must
// not arrive a second time.
TEST(NetworkClient, ARequestWhoseConnectionFailsBeforeTheAnswerIsDeliveredOnce) {
  struct Case {
    QByteArray method;
    QByteArray body;
    bool reset;  // a reset, or a plain close
  };
  const QList<Case> cases = {
      {"POST", R"({"invite":1})", true},
      {"POST", R"({"invite":1})", false},
      {"PATCH", R"({"name":"x"})", true},
      {"PUT", "y", false},
      {"GET", {}, true},
      {"GET", {}, false},
      {"DELETE", {}, true},
  };
  auto client = loopbackClient();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method.toStdString() + (c.reset ? " reset" : " closed"));
    LoopbackHttpServer server;
    server.setHandler([&](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
      c.reset ? exchange->reset() : exchange->drop();
    });
    EXPECT_THROW(run(client->send(HttpRequest(c.method, server.url("/letters"), {}, c.body))),
                 TransportException);
    // Qt sends again before it reports the failure, so the count is final here.
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().first().body, c.body);
  }
}

// A redirect is an answer: following it sends the body to its target once.
TEST(NetworkClient, ARedirectThatKeepsTheMethodCarriesTheBodyAlong) {
  LoopbackHttpServer server;
  server.setHandler([](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
    const QByteArray target = exchange->request().target;
    if (target == "/old") {
      exchange->respond(307, {}, {{"Location", "/new"}});
    } else if (target == "/form") {
      exchange->respond(303, "see other", {{"Location", "/done"}});
    } else {
      exchange->respond(201, "made");
    }
  });
  StreamedResponse response =
      run(loopbackClient()->send(HttpRequest("POST", server.url("/old"), {}, R"({"a":1})")));
  EXPECT_EQ(response.statusCode, 201);
  EXPECT_EQ(bodyOf(response), "made");
  // The original once, the target once: Qt's own rewind for the redirect must not let the old
  // connection send the original again.
  ASSERT_EQ(server.requestCount(), 2);
  EXPECT_EQ(server.requests().first().target, "/old");
  EXPECT_EQ(server.requests().last().target, "/new");
  EXPECT_EQ(server.requests().last().body, R"({"a":1})");

  // A 303 turns the POST into a bodiless GET of its target.
  HttpRequest form("POST", server.url("/form"), {{"Content-Type", "application/json"}}, "{}");
  EXPECT_EQ(run(loopbackClient()->send(form)).statusCode, 201);
  ASSERT_EQ(server.requestCount(), 4);
  const auto& followed = server.requests().last();
  EXPECT_EQ(followed.method, "GET");
  EXPECT_EQ(followed.target, "/done");
  EXPECT_EQ(followed.body, QByteArray());
  EXPECT_EQ(followed.header("Content-Type"), std::nullopt);
}

TEST(NetworkClient, StreamedUploadIsSent) {
  LoopbackHttpServer server;
  auto device = std::make_shared<QBuffer>();
  device->setData("streamed body");
  device->open(QIODevice::ReadOnly);
  auto request =
      HttpRequest::streamed("POST", server.url("/upload"), {{"Content-Length", "13"}}, device);
  StreamedResponse response = run(loopbackClient()->send(request));
  EXPECT_EQ(response.statusCode, 200);
  EXPECT_EQ(server.requests().last().body, "streamed body");
}

TEST(NetworkClient, RedirectsStayOnTheSameOrigin) {
  LoopbackHttpServer elsewhere;
  LoopbackHttpServer server;
  server.setHandler([&](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
    const QByteArray target = exchange->request().target;
    if (target == "/same") {
      exchange->respond(302, {}, {{"Location", "/final"}});
    } else if (target == "/away") {
      exchange->respond(302, {}, {{"Location", elsewhere.url("/steal").toEncoded()}});
    } else if (target == "/loop") {
      exchange->respond(302, {}, {{"Location", "/loop"}});
    } else {
      exchange->respond(200, "final");
    }
  });
  auto client = loopbackClient();
  const HttpHeaders auth{{"Authorization", "Bearer secret-token"}};

  Response followed = run(client->get(server.url("/same"), auth));
  EXPECT_EQ(followed.statusCode, 200);
  EXPECT_EQ(followed.body, "final");
  EXPECT_EQ(server.requests().last().header("Authorization"), QByteArray("Bearer secret-token"));

  EXPECT_THROW(run(client->get(server.url("/away"), auth)), RedirectException);
  EXPECT_EQ(elsewhere.requestCount(), 0);

  const auto before = server.requestCount();
  EXPECT_THROW(run(client->get(server.url("/loop"))), RedirectException);
  EXPECT_EQ(server.requestCount() - before, HttpRequest().maxRedirects + 1);

  HttpRequest manual = get(server.url("/away"), auth);
  manual.followRedirects = false;
  StreamedResponse redirect = run(client->send(manual));
  EXPECT_EQ(redirect.statusCode, 302);
  EXPECT_TRUE(redirect.isRedirect);
  EXPECT_EQ(elsewhere.requestCount(), 0);
}

TEST(NetworkClient, DroppingAResponseMidBodyClosesTheTransfer) {
  LoopbackHttpServer server;
  std::shared_ptr<LoopbackHttpServer::Exchange> exchange;
  server.setHandler([&](auto started) {
    exchange = started;
    started->sendHead(200);
    started->sendChunk("first");
  });
  {
    StreamedResponse response = run(loopbackClient()->send(get(server.url("/long"))));
    EXPECT_EQ(run(response.body->next()), QByteArray("first"));
  }
  ASSERT_TRUE(exchange);
  EXPECT_TRUE(waitUntil([&] { return exchange->isClosed(); }));
}

TEST(NetworkClient, AbortSignalEndsAWaitForTheHead) {
  LoopbackHttpServer server;
  server.setHandler([](auto) {});  // never answers
  HttpRequest request = get(server.url("/stall"));
  auto signal = std::make_shared<AbortSignal>();
  request.setAbortSignal(signal);
  auto sending = loopbackClient()->send(request);
  ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
  signal->abort();
  EXPECT_THROW(run(std::move(sending)), RequestAbortedException);
  EXPECT_TRUE(waitUntil([&] { return server.pending().first()->isClosed(); }));
  // An aborted signal stops a request before it is sent.
  EXPECT_THROW(run(loopbackClient()->send(request)), RequestAbortedException);
  EXPECT_EQ(server.requestCount(), 1);
}

TEST(NetworkClient, BodiesAreReadWithinASizeCap) {
  LoopbackHttpServer server;
  server.setHandler([](auto exchange) {
    if (exchange->request().target == "/chunked") {
      exchange->sendHead(200);
      exchange->sendChunk(QByteArray(600, 'a'));
      exchange->sendChunk(QByteArray(600, 'b'));
      exchange->finish();
    } else {
      exchange->respond(200, QByteArray(1200, 'c'));
    }
  });
  auto client = loopbackClient();
  for (const char* path : {"/sized", "/chunked"}) {
    SCOPED_TRACE(path);
    StreamedResponse response = run(client->send(get(server.url(path))));
    EXPECT_THROW(run(readBody(response, 1000)), BodyTooLargeException);
    StreamedResponse again = run(client->send(get(server.url(path))));
    EXPECT_EQ(run(readBody(again, 1200)).size(), 1200);
  }
}

TEST(NetworkClient, ClosedClientRefusesRequests) {
  LoopbackHttpServer server;
  auto client = loopbackClient();
  client->close();
  EXPECT_THROW(run(client->send(get(server.url()))), TransportException);
  EXPECT_EQ(server.requestCount(), 0);
}

}  // namespace
}  // namespace netmw::testing
