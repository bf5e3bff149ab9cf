#pragma once

#include "features/composer/data/composer_intent.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <memory>

namespace lyrette {

class Dependencies;

// Where an open composer layer takes over the shell's compose command and the links brought to
// the window: the shell's spaces. A layer holds its place from its first build to its end.
class ComposePlaces {
 public:
  virtual ~ComposePlaces() = default;
  // bring is empty when the layer takes no links (its music item is locked).
  virtual void holdComposeHere(const QObject* owner, std::function<void()> focus,
                               std::function<void(const QString& link)> bring) = 0;
  virtual void releaseComposeHere(const QObject* owner) = 0;
};

// The shell installs how its spaces are found from an item; outside the shell there are none.
using ComposePlacesLookup = std::function<std::shared_ptr<ComposePlaces>(const QQuickItem*)>;
void setComposePlacesLookup(ComposePlacesLookup lookup);
std::shared_ptr<ComposePlaces> composePlacesOf(const QQuickItem* context);

// What one composer layer opens with, handed from the opener to the layer's views.
class ComposerOpening : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by openComposer")
  Q_PROPERTY(bool wholeWindow READ wholeWindow CONSTANT)
  Q_PROPERTY(bool takesLinks READ takesLinks CONSTANT)

 public:
  // dependencies: the opener's, as the layer lies outside the views that inherit them.
  ComposerOpening(ComposerIntent intent, std::shared_ptr<Dependencies> dependencies,
                  std::shared_ptr<ComposePlaces> places, bool wholeWindow,
                  QObject* parent = nullptr);

  const ComposerIntent& intent() const { return _intent; }
  const std::shared_ptr<Dependencies>& dependencies() const { return _dependencies; }
  const std::shared_ptr<ComposePlaces>& places() const { return _places; }
  bool wholeWindow() const { return _wholeWindow; }
  bool takesLinks() const { return !_intent.mediaLocked; }

 private:
  ComposerIntent _intent;
  std::shared_ptr<Dependencies> _dependencies;
  std::shared_ptr<ComposePlaces> _places;
  bool _wholeWindow;
};

// Holds the shell's compose place while the layer's composer lives: the compose command focuses
// it, and a brought link goes to its music item (unless the item is locked). A focus scope.
class ComposeHere : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::ComposerOpening* opening READ opening WRITE setOpening NOTIFY openingChanged)

 public:
  explicit ComposeHere(QQuickItem* parent = nullptr);
  ~ComposeHere() override;

  ComposerOpening* opening() const { return _opening; }
  void setOpening(ComposerOpening* opening);

  // The compose place's callbacks.
  Q_INVOKABLE void focusComposer();
  Q_INVOKABLE void take(const QString& link);

 Q_SIGNALS:
  void openingChanged();

 protected:
  void componentComplete() override;

 private:
  void _hold();

  QPointer<ComposerOpening> _opening;
  std::shared_ptr<ComposePlaces> _places;
  bool _complete = false;
};

}  // namespace lyrette
