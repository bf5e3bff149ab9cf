#pragma once

#include "core/widgets/hold/hold_to_confirm_model.h"
#include "core/widgets/keys/key_hints.h"
#include "core/widgets/panes/master_detail_split.h"
#include "core/widgets/panes/sidebar_model.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

#include <memory>

namespace lyrette {

class PreferenceStore;

// Builds its model over the preference store of the Dependencies record above it. A view is
// often built before it is placed under the record: the model is built again once the record
// is found; without any record (the gallery, a bare test) it keeps nothing.
class StoredViewState : public QQuickItem {
  Q_OBJECT

 public:
  explicit StoredViewState(QQuickItem* parent = nullptr);

 protected:
  void componentComplete() override;
  virtual void build(std::shared_ptr<PreferenceStore> store) = 0;

 private:
  void resolve();

  bool _built = false;
  bool _bound = false;
};

// The sidebar shell's model with the stored mode and text width.
class SidebarShellState : public StoredViewState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::SidebarModel* model READ model NOTIFY modelChanged)

 public:
  using StoredViewState::StoredViewState;
  SidebarModel* model() const { return _model; }

 Q_SIGNALS:
  void modelChanged();

 protected:
  void build(std::shared_ptr<PreferenceStore> store) override;

 private:
  QPointer<SidebarModel> _model;
};

// The panes' split with the master width stored under the caller's key.
class MasterDetailState : public StoredViewState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString widthKey READ widthKey WRITE setWidthKey NOTIFY modelChanged)
  Q_PROPERTY(lyrette::MasterDetailSplit* model READ model NOTIFY modelChanged)

 public:
  using StoredViewState::StoredViewState;
  const QString& widthKey() const { return _widthKey; }
  // Set once, before the view is complete.
  void setWidthKey(const QString& key) { _widthKey = key; }
  MasterDetailSplit* model() const { return _model; }

 Q_SIGNALS:
  void modelChanged();

 protected:
  void build(std::shared_ptr<PreferenceStore> store) override;

 private:
  QString _widthKey;
  QPointer<MasterDetailSplit> _model;
};

// The hold model on the process clock, for the HoldToConfirm view.
class HoldToConfirmState : public HoldToConfirmModel {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit HoldToConfirmState(QObject* parent = nullptr);
};

class KeyHintsScopeAttached;

// Carries the shell's KeyHints to the glyphs below it.
class KeyHintsScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(KeyHintsScopeAttached)
  Q_PROPERTY(lyrette::KeyHints* hints READ hints CONSTANT)

 public:
  explicit KeyHintsScope(QQuickItem* parent = nullptr);
  KeyHints* hints() const { return _hints; }
  // The nearest scope's hints above context; none without a scope.
  static KeyHints* maybeOf(const QQuickItem* context);
  static KeyHintsScopeAttached* qmlAttachedProperties(QObject* object);

 private:
  KeyHints* _hints;
};

class KeyHintsScopeAttached : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(lyrette::KeyHints* hints READ hints NOTIFY hintsChanged)

 public:
  explicit KeyHintsScopeAttached(QQuickItem* item);
  KeyHints* hints() const { return _hints; }

 Q_SIGNALS:
  void hintsChanged();

 private:
  void resolve();

  QPointer<QQuickItem> _item;
  QPointer<KeyHints> _hints;
};

}  // namespace lyrette
