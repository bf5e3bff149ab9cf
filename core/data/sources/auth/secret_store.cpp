#include "core/data/sources/auth/secret_store.h"

#include "net_middleware/async_support.h"

#include <qt6keychain/keychain.h>

#include <memory>

namespace lyrette {

namespace {

struct Outcome {
  QKeychain::Error error = QKeychain::NoError;
  QString errorString;
  QString text;
};

// Runs the job to its end. The job deletes itself once it is really done (the Secret Service
// may still call back after finished), so everything is read inside the finished signal.
QCoro::Task<Outcome> finish(QKeychain::Job* job) {
  // Never the plain-text file QtKeychain can fall back to.
  job->setInsecureFallback(false);
  job->setAutoDelete(true);
  auto done = std::make_shared<netmw::detail::SharedResult<Outcome>>();
  QObject::connect(job, &QKeychain::Job::finished, job, [done](QKeychain::Job* finished) {
    Outcome outcome{finished->error(), finished->errorString(), {}};
    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished))
      outcome.text = read->textData();
    done->complete(outcome);
  });
  job->start();
  auto waiting = done->wait();
  co_return co_await std::move(waiting);
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : _service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key) {
  auto* job = new QKeychain::ReadPasswordJob(_service);
  job->setKey(key);
  auto running = finish(job);
  const Outcome outcome = co_await std::move(running);
  if (outcome.error == QKeychain::EntryNotFound) co_return std::nullopt;
  if (outcome.error != QKeychain::NoError) throw SecretStoreFailure(outcome.errorString);
  co_return std::optional<QString>(outcome.text);
}

QCoro::Task<> KeychainSecretStore::write(QString key, QString value) {
  auto* job = new QKeychain::WritePasswordJob(_service);
  job->setKey(key);
  job->setTextData(value);
  auto running = finish(job);
  const Outcome outcome = co_await std::move(running);
  if (outcome.error != QKeychain::NoError) throw SecretStoreFailure(outcome.errorString);
}

QCoro::Task<> KeychainSecretStore::remove(QString key) {
  auto* job = new QKeychain::DeletePasswordJob(_service);
  job->setKey(key);
  auto running = finish(job);
  const Outcome outcome = co_await std::move(running);
  if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound) {
    throw SecretStoreFailure(outcome.errorString);
  }
}

}  // namespace lyrette
