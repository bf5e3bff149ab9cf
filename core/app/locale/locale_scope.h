#pragma once

#include "core/app/locale/locale_controller.h"
#include "core/l10n/app_localizations_object.h"
#include "core/scopes/scope_attached.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

#include <memory>

namespace lyrette {

class LocaleHub;
class LocaleScopeAttached;

// The catalogue in force for the views below: the locale controller's choice, or without a
// controller the platform's preferred languages (the start-up failure screen). QML reads
// `LocaleScope.texts.commonRetry`; C++ reads catalogOf(item).
class LocaleScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(LocaleScopeAttached)
  Q_PROPERTY(
      lyrette::LocaleController* controller READ controller WRITE setController NOTIFY textsChanged)
  Q_PROPERTY(lyrette::AppLocalizationsObject* texts READ texts NOTIFY textsChanged)
  // The locale's tag ("en", "pt-PT"), for the window's layout direction and formatting.
  Q_PROPERTY(QString localeName READ localeName NOTIFY textsChanged)

 public:
  explicit LocaleScope(QQuickItem* parent = nullptr);
  ~LocaleScope() override;

  LocaleController* controller() const { return _controller; }
  void setController(LocaleController* controller);
  AppLocalizationsObject* texts() const;
  QString localeName() const { return texts()->localeName(); }

  // The nearest scope's catalogue, else the platform languages' one.
  static const AppLocalizations& catalogOf(const QQuickItem* context);
  static AppLocalizationsObject* textsOf(const QQuickItem* context);
  static LocaleScopeAttached* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  void textsChanged();

 private:
  QPointer<LocaleController> _controller;
  std::unique_ptr<LocaleHub> _hub;
};

class LocaleScopeAttached : public ScopeAttached {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(lyrette::AppLocalizationsObject* texts READ texts NOTIFY changed)

 public:
  explicit LocaleScopeAttached(QQuickItem* item);
  AppLocalizationsObject* texts() const;

 private:
  LocaleScope* _scope() const { return scope<LocaleScope>(); }
};

}  // namespace lyrette
