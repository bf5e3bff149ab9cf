#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace lyrette {

// The account back end as the rest of the app sees it: it holds at most one session and hands
// out the identity tokens the REST API takes as bearer tokens. One per process: the desktop
// gateway in production, the mock gateway in the mock environment.
class AuthGateway {
 public:
  virtual ~AuthGateway() = default;

  // True while a session is held; never waits.
  virtual bool hasSession() const = 0;
  // A currently valid identity token, or none without a session. forceRefresh skips any
  // cached token. A refresh the token service refuses arrives as an exception.
  virtual QCoro::Task<std::optional<QString>> idToken(bool forceRefresh = false) = 0;
};

}  // namespace lyrette
