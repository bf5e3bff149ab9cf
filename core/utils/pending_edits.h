#pragma once

#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace lyrette {

// One optimistic edit of a row. Edits are told apart by identity, never by value: two edits
// with the same id and the same change are still two edits.
template <typename T>
struct PendingEdit {
  QString id;
  std::function<T(const T&)> apply;
};

template <typename T>
using PendingEditHandle = std::shared_ptr<const PendingEdit<T>>;

// Optimistic edits kept on top of the values the server has confirmed, so a list can show a
// change at once and fall back cleanly when the server refuses it. A row exists only while it
// has at least one pending edit. UI thread only.
template <typename T>
class PendingEdits {
 public:
  using Apply = std::function<T(const T&)>;
  using Edit = PendingEditHandle<T>;

  // Starts an edit of the row. The current value becomes the row's confirmed value only when
  // the row has no edits yet; an existing row keeps what the server confirmed.
  Edit begin(const QString& id, Apply apply, const T& current) {
    auto edit = std::make_shared<const PendingEdit<T>>(PendingEdit<T>{id, std::move(apply)});
    Row* row = find(id);
    if (!row) row = &_rows.emplace_back(Row{id, current, {}});
    row->edits.push_back(edit);
    return edit;
  }

  // Settles the edit as accepted: the confirmed value is rebuilt by fold (from the server's
  // answer); returns the row's shown value with the edits still pending on top.
  T confirm(const Edit& edit, const Apply& fold) {
    Row row = settle(edit);
    row.confirmed = fold(row.confirmed);
    if (Row* kept = find(row.id)) kept->confirmed = row.confirmed;
    return row.shown();
  }

  // Settles the edit as refused: it is dropped; returns the row's shown value without it.
  T refuse(const Edit& edit) { return settle(edit).shown(); }

  // Fresh server data arrived while edits are pending: every confirmed value is rebuilt, the
  // pending edits stay on top.
  void rebase(const Apply& change) {
    for (Row& row : _rows) row.confirmed = change(row.confirmed);
  }

  // The row's shown value, or none when the row has no pending edit.
  std::optional<T> shown(const QString& id) const {
    const auto it =
        std::find_if(_rows.begin(), _rows.end(), [&id](const Row& row) { return row.id == id; });
    return it == _rows.end() ? std::nullopt : std::optional<T>(it->shown());
  }

  bool isEmpty() const { return _rows.empty(); }

 private:
  struct Row {
    QString id;
    T confirmed;
    std::vector<Edit> edits;  // oldest first

    T shown() const {
      T value = confirmed;
      for (const Edit& edit : edits) value = edit->apply(value);
      return value;
    }
  };

  Row* find(const QString& id) {
    const auto it =
        std::find_if(_rows.begin(), _rows.end(), [&id](const Row& row) { return row.id == id; });
    return it == _rows.end() ? nullptr : &*it;
  }

  // Removes the edit from its row; the row leaves the map with its last edit but is still
  // handed back so the caller can compute the result from it.
  Row settle(const Edit& edit) {
    const auto rowIt = std::find_if(_rows.begin(), _rows.end(),
                                    [&edit](const Row& row) { return row.id == edit->id; });
    const bool found = rowIt != _rows.end() && std::find(rowIt->edits.begin(), rowIt->edits.end(),
                                                         edit) != rowIt->edits.end();
    if (!found) {
      throw std::logic_error(
          QStringLiteral("PendingEdits: правка %1 уже получила ответ").arg(edit->id).toStdString());
    }
    rowIt->edits.erase(std::find(rowIt->edits.begin(), rowIt->edits.end(), edit));
    Row row = *rowIt;
    if (rowIt->edits.empty()) _rows.erase(rowIt);
    return row;
  }

  std::vector<Row> _rows;  // in insertion order
};

}  // namespace lyrette
