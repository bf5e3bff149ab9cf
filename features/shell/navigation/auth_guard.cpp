#include "features/shell/navigation/auth_guard.h"

#include <QPointer>

#include "features/shell/navigation/routes.h"

namespace lyrette {

PageGuard createAuthGuard(std::function<bool()> signedIn, std::function<bool()> busy) {
  return [signedIn = std::move(signedIn), busy = std::move(busy)](PageList candidate) {
    const bool in = signedIn();
    const bool checking = busy();
    if (!in) {
      if (checking) return candidate;
      return PageList{Routes::page(Routes::auth)};
    }
    const bool onlySignIn =
        candidate.size() == 1 && candidate.first()->name == Routes::nameOf(Routes::auth);
    if (candidate.isEmpty() || onlySignIn) return PageList{Routes::page(Routes::shell)};
    return candidate;
  };
}

AuthGuardSource::AuthGuardSource(AuthGuardInput input, QObject* parent)
    : QObject(parent), _input(input) {}

void AuthGuardSource::setInput(const AuthGuardInput& input) {
  if (input == _input) return;
  _input = input;
  Q_EMIT inputChanged();
}

PageGuard AuthGuardSource::guard() const {
  QPointer<const AuthGuardSource> source(this);
  // A guard that outlives its source sees a signed-out, settled input.
  return createAuthGuard([source] { return source && source->input().signedIn(); },
                         [source] { return source && source->input().busy(); });
}

}  // namespace lyrette
