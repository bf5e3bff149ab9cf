#pragma once

#include <array>
#include <string_view>

#include <QDateTime>
#include <QString>

#include "core/data/models/json_fwd.h"
#include "core/utils/enum_tokens.h"

namespace lyrette {

// Why a user reports a letter or a person; an unknown reason reads as other.
enum class ReportReason { harassment, spam, inappropriate, other };

template <>
struct EnumNames<ReportReason> {
  static constexpr std::array<std::string_view, 4> names{"harassment", "spam", "inappropriate",
                                                         "other"};
};

// What a report is about: a letter (share) or a person (user); an unknown kind reads as share.
enum class ReportTargetKind { share, user };

template <>
struct EnumNames<ReportTargetKind> {
  static constexpr std::array<std::string_view, 2> names{"share", "user"};
};

struct ReportTarget {
  ReportTargetKind kind = ReportTargetKind::share;
  QString id{};  // the letter's or the person's identifier

  static ReportTarget fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const ReportTarget&) const = default;
};

// The server's record of a filed report.
struct ModerationReport {
  QString id{};
  ReportTarget target{};
  ReportReason reason = ReportReason::other;
  QDateTime createdAt{};  // local time once read

  static ModerationReport fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const ModerationReport& other) const;
};

}  // namespace lyrette
