#include "core/data/sources/auth/identity_toolkit.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/json_text.h"
#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/auth/auth_records.h"
#include "core/utils/build_info.h"
#include "core/utils/logging/logger.h"
#include "net_middleware/async_support.h"
#include "net_middleware/exceptions.h"
#include "net_middleware/http_client.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrlQuery>

namespace lyrette {

namespace {

// Answers of the identity service are small; anything larger is not one.
constexpr qint64 maxAnswerBytes = 1024 * 1024;

QUrl httpsBase(const char* host) {
  QUrl base;
  base.setScheme(QStringLiteral("https"));
  base.setHost(QString::fromUtf8(host));
  return base;
}

bool isLoopback(const QUrl& url) {
  const QString host = url.host();
  if (host == QLatin1String("localhost")) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

// Texts of failures name the host and the kind of failure only: a message of the HTTP stack
// may carry the whole address, and with it the key.
QString transportText(const char* kind, const QUrl& url) {
  return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(kind), url.host());
}

AuthFailure mapped(const QString& serviceMessage, int status) {
  const QStringList pieces = serviceMessage.split(QStringLiteral(" : "));
  const QString serviceCode = pieces.first().trimmed();
  std::optional<QString> detail;
  if (pieces.size() > 1) detail = pieces.mid(1).join(QStringLiteral(" : ")).trimmed();
  if (serviceCode.isEmpty()) {
    return AuthFailure(QStringLiteral("internal-error"), QStringLiteral("HTTP %1").arg(status));
  }
  static const QHash<QString, QString> table = {
      {QStringLiteral("EMAIL_NOT_FOUND"), QStringLiteral("user-not-found")},
      {QStringLiteral("INVALID_PASSWORD"), QStringLiteral("wrong-password")},
      {QStringLiteral("INVALID_LOGIN_CREDENTIALS"), QStringLiteral("invalid-credential")},
      {QStringLiteral("INVALID_IDP_RESPONSE"), QStringLiteral("provider-failed")},
      {QStringLiteral("INVALID_PENDING_TOKEN"), QStringLiteral("provider-failed")},
      {QStringLiteral("MISSING_OR_INVALID_NONCE"), QStringLiteral("provider-failed")},
      {QStringLiteral("EMAIL_EXISTS"), QStringLiteral("email-already-in-use")},
      {QStringLiteral("FEDERATED_USER_ID_ALREADY_LINKED"),
       QStringLiteral("credential-already-in-use")},
      {QStringLiteral("TOO_MANY_ATTEMPTS_TRY_LATER"), QStringLiteral("too-many-requests")},
      {QStringLiteral("RESET_PASSWORD_EXCEED_LIMIT"), QStringLiteral("too-many-requests")},
      {QStringLiteral("QUOTA_EXCEEDED"), QStringLiteral("too-many-requests")},
      {QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("user-token-expired")},
      {QStringLiteral("USER_NOT_FOUND"), QStringLiteral("user-token-expired")},
      {QStringLiteral("INVALID_ID_TOKEN"), QStringLiteral("invalid-user-token")},
      {QStringLiteral("CREDENTIAL_TOO_OLD_LOGIN_AGAIN"), QStringLiteral("requires-recent-login")},
      {QStringLiteral("PASSWORD_LOGIN_DISABLED"), QStringLiteral("operation-not-allowed")},
  };
  static const QRegularExpression separators(QStringLiteral("[_\\s]+"));
  const QString code =
      table.value(serviceCode, serviceCode.toLower().replace(separators, QStringLiteral("-")));
  logWarning(
      QStringLiteral("[IdentityToolkit] HTTP %1 %2 -> %3").arg(status).arg(serviceCode, code));
  return AuthFailure(code, detail);
}

std::chrono::seconds lifetimeOf(const Json& answer, const char* key) {
  const Json* value = jsonfields::optionalValue(answer, key);
  if (value && value->is_string()) {
    bool ok = false;
    const qint64 seconds = QString::fromStdString(value->get<std::string>()).toLongLong(&ok);
    if (ok) return std::chrono::seconds(seconds);
  }
  return std::chrono::seconds(3600);
}

QByteArray jsonBody(const Json& body) {
  return QByteArray::fromStdString(body.dump());
}

std::string text(const QString& value) {
  return value.toStdString();
}

}  // namespace

struct IdentityToolkit::Answer {
  Json body;
};

IdentityEndpoints IdentityEndpoints::configured() {
  return IdentityEndpoints(httpsBase(BuildInfo::identityHost), httpsBase(BuildInfo::tokenHost));
}

IdentityEndpoints IdentityEndpoints::loopbackForTests(const QUrl& identity, const QUrl& token) {
  for (const QUrl& url : {identity, token}) {
    if (url.scheme() != QLatin1String("https") && !isLoopback(url)) {
      throw std::invalid_argument(
          "Invalid argument (endpoint): plain http only to a loopback host");
    }
  }
  return IdentityEndpoints(identity, token);
}

IdpCollision::IdpCollision(std::optional<QString> email, ProviderCredential credential)
    : std::runtime_error("IdpCollision"),
      _email(std::move(email)),
      _credential(std::move(credential)) {}

IdentityToolkit::IdentityToolkit(QString apiKey, std::shared_ptr<netmw::HttpClient> http,
                                 IdentityEndpoints endpoints, Clock& clock)
    : _apiKey(std::move(apiKey)),
      _http(std::move(http)),
      _endpoints(std::move(endpoints)),
      _clock(clock) {
  for (const QUrl& url : {_endpoints.identity(), _endpoints.token()}) {
    if (url.scheme() != QLatin1String("https") && !isLoopback(url)) {
      throw std::invalid_argument("Invalid argument (endpoint): the identity services need https");
    }
  }
}

IdentityToolkit::~IdentityToolkit() = default;

QUrl IdentityToolkit::address(const QUrl& base, const QString& path) const {
  QUrl url = base;
  url.setPath(path);
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("key"), QString::fromLatin1(QUrl::toPercentEncoding(_apiKey)));
  url.setQuery(query);
  return url;
}

QCoro::Task<IdentityToolkit::Answer> IdentityToolkit::post(
    QUrl url, QByteArray body, QByteArray contentType,
    QList<QPair<QByteArray, QByteArray>> extraHeaders) {
  netmw::HttpHeaders headers{{"Content-Type", contentType}};
  for (const auto& [name, value] : extraHeaders) headers.set(name, value);
  netmw::HttpRequest request("POST", url, headers, body);
  request.followRedirects = false;
  auto abort = std::make_shared<netmw::AbortSignal>();
  request.setAbortSignal(abort);
  auto exchange = [](std::shared_ptr<netmw::HttpClient> http,
                     netmw::HttpRequest request) -> QCoro::Task<netmw::Response> {
    auto streamed = co_await http->send(std::move(request));
    co_return co_await netmw::readResponse(std::move(streamed), maxAnswerBytes);
  }(_http, std::move(request));
  std::optional<netmw::Response> response;
  try {
    auto limited = netmw::detail::withLimit<netmw::Response>(
        _clock, timeLimit, std::move(exchange), [abort] { abort->abort(); },
        [] { return std::make_exception_ptr(netmw::TimeoutException(QString(), timeLimit)); });
    response.emplace(co_await std::move(limited));
  } catch (const netmw::TimeoutException&) {
    throw AuthFailure(QStringLiteral("network-request-failed"),
                      QStringLiteral("Identity Toolkit did not answer in time"));
  } catch (const netmw::TransportException&) {
    throw AuthFailure(QStringLiteral("network-request-failed"),
                      transportText("no connection", url));
  } catch (const netmw::HttpException&) {
    throw AuthFailure(QStringLiteral("network-request-failed"),
                      transportText("broken answer", url));
  }
  const int status = response->statusCode;
  if (status >= 500) {
    throw AuthFailure(QStringLiteral("service-unavailable"), QStringLiteral("HTTP %1").arg(status));
  }
  Json answer = Json::object();
  if (!response->body.isEmpty()) {
    std::optional<Json> parsed = parseJsonText(response->body);
    if (!parsed) {
      throw AuthFailure(QStringLiteral("internal-error"),
                        QStringLiteral("HTTP %1: not a JSON body").arg(status));
    }
    answer = std::move(*parsed);
    if (!answer.is_object()) {
      throw AuthFailure(QStringLiteral("internal-error"),
                        QStringLiteral("HTTP %1: unexpected body").arg(status));
    }
  }
  if (status < 200 || status > 299) {
    QString message;
    const Json* error = jsonfields::optionalValue(answer, "error");
    if (error && error->is_object()) {
      const Json* text = jsonfields::optionalValue(*error, "message");
      if (text && text->is_string()) message = QString::fromStdString(text->get<std::string>());
    }
    throw mapped(message, status);
  }
  const Json* errorMessage = jsonfields::optionalValue(answer, "errorMessage");
  if (errorMessage) {
    const Json* confirmation = jsonfields::optionalValue(answer, "needConfirmation");
    const bool needsConfirmation =
        confirmation && confirmation->is_boolean() && confirmation->get<bool>();
    if (!needsConfirmation) {
      throw mapped(errorMessage->is_string()
                       ? QString::fromStdString(errorMessage->get<std::string>())
                       : QString(),
                   status);
    }
  }
  co_return Answer{std::move(answer)};
}

QCoro::Task<IdentityToolkit::Answer> IdentityToolkit::postJson(
    QString operationPath, QByteArray body, QList<QPair<QByteArray, QByteArray>> extraHeaders) {
  const QString path = operationPath.startsWith(QLatin1Char('/'))
                           ? operationPath
                           : QStringLiteral("/v1/") + operationPath;
  auto posting = post(address(_endpoints.identity(), path), std::move(body), "application/json",
                      std::move(extraHeaders));
  co_return co_await std::move(posting);
}

namespace {

IdentityToolkit::Tokens accountsTokens(const Json& answer) {
  return {
      .expiresIn = lifetimeOf(answer, "expiresIn"),
      .idToken = jsonfields::requiredString(answer, "idToken"),
      .refreshToken = jsonfields::requiredString(answer, "refreshToken"),
      .uid = jsonfields::requiredString(answer, "localId"),
  };
}

}  // namespace

QCoro::Task<IdentityToolkit::SignInResult> IdentityToolkit::accountsSignIn(QString operation,
                                                                           QString email,
                                                                           QString password) {
  Json body = Json::object();
  body["email"] = text(email);
  body["password"] = text(password);
  body["returnSecureToken"] = true;
  auto posting = postJson(operation, jsonBody(body));
  const Answer answer = co_await std::move(posting);
  co_return SignInResult{
      .email = jsonfields::optionalString(answer.body, "email"),
      .providerId = QStringLiteral("password"),
      .tokens = accountsTokens(answer.body),
  };
}

QCoro::Task<IdentityToolkit::SignInResult> IdentityToolkit::signInWithPassword(QString email,
                                                                               QString password) {
  return accountsSignIn(QStringLiteral("accounts:signInWithPassword"), std::move(email),
                        std::move(password));
}

QCoro::Task<IdentityToolkit::SignInResult> IdentityToolkit::signUp(QString email,
                                                                   QString password) {
  return accountsSignIn(QStringLiteral("accounts:signUp"), std::move(email), std::move(password));
}

QCoro::Task<IdentityToolkit::SignInResult> IdentityToolkit::signInWithIdp(
    ProviderCredential credential, std::optional<QString> linkTo) {
  Json body = Json::object();
  body["requestUri"] = "http://localhost";
  body["returnSecureToken"] = true;
  body["returnIdpCredential"] = true;
  if (linkTo) body["idToken"] = text(*linkTo);
  for (const auto& [key, value] : credential.requestFields()) body[text(key)] = text(value);
  auto posting = postJson(QStringLiteral("accounts:signInWithIdp"), jsonBody(body));
  const Answer answer = co_await std::move(posting);
  if (jsonfields::optionalFlag(answer.body, "needConfirmation")) {
    throw IdpCollision(jsonfields::optionalString(answer.body, "email"), credential);
  }
  co_return SignInResult{
      .email = jsonfields::optionalString(answer.body, "email"),
      .providerId = credential.providerId,
      .tokens = accountsTokens(answer.body),
  };
}

QCoro::Task<IdentityToolkit::Account> IdentityToolkit::lookup(QString idToken) {
  Json body = Json::object();
  body["idToken"] = text(idToken);
  auto posting = postJson(QStringLiteral("accounts:lookup"), jsonBody(body));
  const Answer answer = co_await std::move(posting);
  const Json& users = jsonfields::requiredArray(answer.body, "users");
  if (users.empty()) throw AuthFailure(QStringLiteral("user-not-found"));
  const Json& user = jsonfields::expectObject(users.front(), "users[0]");
  Account account{.email = jsonfields::optionalString(user, "email"), .providerIds = {}};
  if (const Json* infos = jsonfields::optionalValue(user, "providerUserInfo")) {
    if (!infos->is_array()) throw JsonReadError("providerUserInfo", "expected a list");
    for (const Json& info : *infos) {
      account.providerIds.append(jsonfields::requiredString(
          jsonfields::expectObject(info, "providerUserInfo"), "providerId"));
    }
  }
  co_return account;
}

QCoro::Task<> IdentityToolkit::sendPasswordReset(QString email, QString languageCode) {
  Json body = Json::object();
  body["requestType"] = "PASSWORD_RESET";
  body["email"] = text(email);
  auto posting = postJson(QStringLiteral("accounts:sendOobCode"), jsonBody(body),
                          {{"X-Firebase-Locale", languageCode.toUtf8()}});
  co_await std::move(posting);
}

QCoro::Task<> IdentityToolkit::revokeAppleToken(QString token, QString idToken) {
  Json body = Json::object();
  body["providerId"] = text(ProviderIds::apple);
  body["tokenType"] = "ACCESS_TOKEN";
  body["token"] = text(token);
  body["idToken"] = text(idToken);
  auto posting = postJson(QStringLiteral("/v2/accounts:revokeToken"), jsonBody(body));
  co_await std::move(posting);
}

QCoro::Task<IdentityToolkit::Tokens> IdentityToolkit::refresh(QString refreshToken) {
  const QByteArray body =
      "grant_type=refresh_token&refresh_token=" + QUrl::toPercentEncoding(refreshToken);
  auto posting = post(address(_endpoints.token(), QStringLiteral("/v1/token")), body,
                      "application/x-www-form-urlencoded", {});
  const Answer answer = co_await std::move(posting);
  co_return Tokens{
      .expiresIn = lifetimeOf(answer.body, "expires_in"),
      .idToken = jsonfields::requiredString(answer.body, "id_token"),
      .refreshToken = jsonfields::requiredString(answer.body, "refresh_token"),
      .uid = jsonfields::requiredString(answer.body, "user_id"),
  };
}

}  // namespace lyrette
