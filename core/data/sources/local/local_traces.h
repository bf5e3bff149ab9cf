#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace lyrette {

class DraftStore;
class FencedCache;
class NetworkCache;
class PreferenceStore;

// Everything kept on this device on behalf of one account, and its removal when the account
// signs out or another one signs in.
class LocalTraces {
 public:
  // Forgets per-account state kept elsewhere.
  using Forgetter = std::function<QCoro::Task<>()>;

  // The preference keys that hold per-account state of features, in wiping order.
  static QStringList featureTraceKeys();
  // The account whose traces are on this device; absent when nobody's are.
  static QString ownerKey();

  LocalTraces(std::shared_ptr<NetworkCache> networkCache, std::shared_ptr<DraftStore> drafts,
              std::shared_ptr<PreferenceStore> preferences, QStringList traceKeys,
              std::vector<Forgetter> forgetters);

  // Wipes unless the traces already belong to userId (also when no owner is recorded), then
  // records userId as the owner.
  QCoro::Task<> claim(QString userId);
  // Fenced cache, drafts, trace keys, forgetters, owner: in this order, each awaited. A
  // preference that cannot be removed or a failing forgetter ends the wipe with its error.
  // A wipe under way finishes even when these traces go before it does.
  QCoro::Task<> wipe();

 private:
  // Held so the fence, and its generation, lives as long as the traces.
  std::shared_ptr<FencedCache> _fence;
  std::shared_ptr<DraftStore> _drafts;
  std::shared_ptr<PreferenceStore> _preferences;
  QStringList _traceKeys;
  std::vector<Forgetter> _forgetters;
};

}  // namespace lyrette
