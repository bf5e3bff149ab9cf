#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

namespace halcy {

// Misuse of the design system: what went wrong, why it matters and how to fix it.
class HalcyError : public std::logic_error {
 public:
  HalcyError(QString summary, QString description, QString hint);

  const QString& summary() const { return _summary; }
  const QString& description() const { return _description; }
  const QString& hint() const { return _hint; }
  // Summary, description and hint, one per line.
  QString text() const;

 private:
  QString _summary;
  QString _description;
  QString _hint;
};

enum class HalcyReportLevel { critical, info };

// Reports an error that is not thrown, with the context it happened in. By default a Qt message
// at the level given (the application's log handler takes it); tests install their own.
void halcyReportError(const HalcyError& error, const QString& context,
                      HalcyReportLevel level = HalcyReportLevel::critical);
void setHalcyErrorReporter(std::function<void(const HalcyError&, const QString&)> reporter);

}  // namespace halcy
