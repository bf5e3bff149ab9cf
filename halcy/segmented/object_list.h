#pragma once

#include <QObject>
#include <QQmlListProperty>

#include <algorithm>
#include <functional>
#include <vector>

namespace halcy {

// A control's list of declared parts (tabs, segments): a QML list property over them that
// reports every change (true when the list itself changed, false for an edit of a part through
// its edit signal) and drops a part that dies.
template <typename T>
class HalcyObjectList {
 public:
  HalcyObjectList(QObject* owner, void (T::*edited)(), std::function<void(bool)> changed)
      : _owner(owner), _edited(edited), _changed(std::move(changed)) {}
  HalcyObjectList(const HalcyObjectList&) = delete;
  HalcyObjectList& operator=(const HalcyObjectList&) = delete;

  const std::vector<T*>& items() const { return _items; }
  bool empty() const { return _items.empty(); }
  int size() const { return static_cast<int>(_items.size()); }

  void set(std::vector<T*> items) {
    for (T* item : _items) QObject::disconnect(item, nullptr, _owner, nullptr);
    _items = std::move(items);
    for (T* item : _items) {
      QObject::connect(item, _edited, _owner, [this] { _changed(false); });
      QObject::connect(item, &QObject::destroyed, _owner, [this, item] {
        std::vector<T*> rest = _items;
        std::erase(rest, static_cast<T*>(item));
        set(std::move(rest));
      });
    }
    _changed(true);
  }

  QQmlListProperty<T> property() {
    return QQmlListProperty<T>(_owner, this, &HalcyObjectList::append, &HalcyObjectList::count,
                               &HalcyObjectList::at, &HalcyObjectList::clear);
  }

 private:
  static HalcyObjectList* of(QQmlListProperty<T>* list) {
    return static_cast<HalcyObjectList*>(list->data);
  }
  static void append(QQmlListProperty<T>* list, T* item) {
    std::vector<T*> items = of(list)->_items;
    items.push_back(item);
    of(list)->set(std::move(items));
  }
  static qsizetype count(QQmlListProperty<T>* list) {
    return static_cast<qsizetype>(of(list)->_items.size());
  }
  static T* at(QQmlListProperty<T>* list, qsizetype index) {
    return of(list)->_items.at(static_cast<std::size_t>(index));
  }
  static void clear(QQmlListProperty<T>* list) { of(list)->set({}); }

  QObject* _owner;
  void (T::*_edited)();
  std::function<void(bool)> _changed;
  std::vector<T*> _items;
};

}  // namespace halcy
