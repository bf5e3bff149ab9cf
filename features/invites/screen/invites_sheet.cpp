#include "features/invites/screen/invites_sheet.h"

#include <nlohmann/json.hpp>
#include "core/app/locale/app_vocabulary.h"
#include "core/app/locale/locale_scope.h"
#include "core/data/models/invite_link.h"
#include "core/data/models/json_text.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_object.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/utils/haptic_feedback_helper.h"
#include "core/utils/share_origin.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "features/invites/controllers/invites_scope.h"
#include "features/invites/screen/limit_dial_model.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTextBoundaryFinder>
#include <QUrl>

namespace lyrette {

namespace {

const QString kLog = QStringLiteral("InvitesSheet");

QString kindOf(const Media& media) {
  return media.kind() == MediaKind::album ? QStringLiteral("album") : QStringLiteral("track");
}

QString mediaTitle(const Media& media, const AppLocalizations& texts) {
  const MediaCore& core = media.core();
  if (core.name && !core.name->isEmpty()) return *core.name;
  switch (core.status) {
    case MediaStatus::pending:
      return texts.mediaResolvingTitle(kindOf(media));
    case MediaStatus::failed:
      return texts.mediaUnresolvedTitle(kindOf(media));
    case MediaStatus::ready:
      break;
  }
  return texts.mediaUntitled();
}

QString mediaSubtitle(const Media& media, const AppLocalizations& texts) {
  const MediaCore& core = media.core();
  if (core.artistName && !core.artistName->isEmpty()) return *core.artistName;
  switch (core.status) {
    case MediaStatus::pending:
      return texts.mediaResolvingSubtitle();
    case MediaStatus::failed:
      return texts.mediaUnresolvedSubtitle();
    case MediaStatus::ready:
      break;
  }
  return texts.mediaArtistUnknown();
}

// The first grapheme of the trimmed name, upper-cased; "?" for an empty name.
QString initialOf(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("?");
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
  const qsizetype end = graphemes.toNextBoundary();
  return trimmed.left(end > 0 ? end : 1).toUpper();
}

QString vibeToken(const std::optional<Vibe>& vibe) {
  return vibe ? enumNameText(*vibe) : QString();
}

const AppLocalizations& catalogOf(AppLocalizationsObject* texts) {
  return texts ? texts->catalog() : AppLocalizations::lookup(QLocale(QLocale::English));
}

bool mounted(const QPointer<QQuickItem>& item) {
  return item && item->parentItem();
}

// One component per card and stack, kept by the stack, so that a card opened again builds
// nothing new.
QQmlComponent* cardComponent(SheetStack& stack, QQmlEngine& engine, const QString& card) {
  const QString name = QStringLiteral("invites:") + card;
  if (auto* found = stack.findChild<QQmlComponent*>(name, Qt::FindDirectChildrenOnly)) {
    return found;
  }
  auto* component = new QQmlComponent(
      &engine, QUrl(QStringLiteral("qrc:/Lyrette/Invites/views/%1.qml").arg(card)), &stack);
  component->setObjectName(name);
  return component;
}

bool isCard(const QString& card) {
  static const QStringList cards{
      QStringLiteral("InvitesHomeCard"),  QStringLiteral("InviteCreateCard"),
      QStringLiteral("InviteAcceptCard"), QStringLiteral("InviteLinksCard"),
      QStringLiteral("InviteLinkCard"),   QStringLiteral("InviteQrCard")};
  return cards.contains(card);
}

QCoro::Task<> refreshQuietly(QPointer<InvitesScope> scope) {
  if (!scope || !scope->controller()) co_return;
  try {
    co_await scope->refresh();
  } catch (const std::exception&) {
    // The cards keep the list they have; the controller's observer has seen the failure.
  }
}

QCoro::Task<> createFrom(QPointer<QQuickItem> card, QPointer<InvitesScope> scope,
                         InviteCreateArguments arguments, ShareOrigin origin) {
  // Bound first: the hand-off's toast shows after the sheets have closed.
  const ToastSpeaker speaker = ToastSpeaker::of(card);
  if (!scope) co_return;
  const std::optional<PendingInvite> invite =
      co_await scope->createInvite(arguments.label, arguments.usageLimit);
  if (!mounted(card)) co_return;
  const AppLocalizations& texts = LocaleScope::catalogOf(card);
  if (!invite) {
    speaker.error(texts.inviteErrorCreateLink());
    co_return;
  }
  detach(HapticFeedbackHelper::mediumImpact(), kLog);
  if (SheetStack* stack = SheetStack::of(card)) stack->completeSheetFlow();
  SpeakerToasts toasts(speaker);
  handOffInviteLink(toasts, origin, invite->link, texts);
}

QCoro::Task<> pasteFrom(QPointer<QQuickItem> card, QPointer<InvitesScope> scope) {
  std::optional<QString> clipboard;
  if (QClipboard* board = QGuiApplication::clipboard()) clipboard = board->text();
  if (!mounted(card) || !scope) co_return;
  const std::optional<QString> token = invitePasteToken(clipboard);
  if (!token) {
    ToastSpeaker::of(card).notice(
        [](const AppLocalizations& texts) { return texts.inviteClipboardNotInvite(); });
    co_return;
  }
  co_await scope->acceptWithWelcome(*token, card.data());
}

QCoro::Task<> revokeFrom(QPointer<QQuickItem> card, QPointer<InvitesScope> scope, QString id) {
  const ToastSpeaker speaker = ToastSpeaker::of(card);
  detach(HapticFeedbackHelper::mediumImpact(), kLog);
  if (!scope) co_return;
  const bool revoked = co_await scope->revokeInvite(std::move(id));
  if (!mounted(card)) co_return;
  if (revoked) {
    if (SheetStack* stack = SheetStack::of(card)) stack->pop(card);
    co_return;
  }
  card->setProperty("confirming", false);
  speaker.error(LocaleScope::catalogOf(card).inviteRevokeError());
}

}  // namespace

QString inviteSubtitle(const PendingInvite& invite, const AppLocalizations& texts) {
  QStringList parts;
  if (invite.letter) parts << texts.inviteWithTrack(mediaTitle(invite.letter->media, texts));
  parts << (invite.usageLimit ? texts.inviteLinkUsage(invite.used, *invite.usageLimit)
                              : texts.inviteLinkUsageUnlimited(invite.used));
  return parts.join(QStringLiteral(", "));
}

QString inviteLetterLine(const InviteLetter& letter, const AppLocalizations& texts) {
  return QStringList{mediaTitle(letter.media, texts), mediaSubtitle(letter.media, texts)}.join(
      QStringLiteral(" · "));
}

QString inviteHostLine(const QString& link) {
  const QUrl url(link, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return {};
  return url.host() + url.path();
}

InviteCreateArguments inviteCreateArguments(const QString& labelText, std::optional<int> limit) {
  const QString label = labelText.trimmed();
  return {label.isEmpty() ? std::nullopt : std::optional<QString>(label), limit};
}

std::optional<QString> invitePasteToken(const std::optional<QString>& clipboard) {
  const auto link = InviteLink::parseText(clipboard.value_or(QString()));
  if (!link) return std::nullopt;
  return link->token();
}

void openInvitesSheet(QQuickItem* context, std::optional<InviteDoor> door) {
  if (!context) return;
  QPointer<InvitesScope> scope = findScope<InvitesScope>(context);
  if (!scope || !scope->controller()) return;
  detach(refreshQuietly(scope), kLog);
  InvitesSheet sheet;
  sheet.showCard(context, scope, QStringLiteral("InvitesHomeCard"),
                 {{QStringLiteral("door"), door ? enumNameText(*door) : QString()}});
}

void SpeakerToasts::notice(const QString& message) {
  _speaker.notice([message](const AppLocalizations&) { return message; });
}

void SpeakerToasts::error(const QString& message) {
  _speaker.error(message);
}

void SpeakerToasts::action(const QString& message, const QString& actionLabel,
                           std::function<void()> onAction) {
  _speaker.action(actionLabel, message, std::move(onAction));
}

void SpeakerToasts::copy(const QString& text, const QString& notice) {
  _speaker.copy(text, [notice](const AppLocalizations&) { return notice; });
}

QCoro::Task<std::optional<bool>> InviteWelcomeSheets::showWelcome(InvitePreview preview,
                                                                  QObject* sheetContext) {
  QPointer<QQuickItem> over = qobject_cast<QQuickItem*>(sheetContext);
  if (!mounted(over)) over = _anchor;
  SheetStack* stack = over ? SheetStack::of(over) : nullptr;
  QQmlEngine* engine = over ? qmlEngine(over) : nullptr;
  if (!stack || !engine) co_return std::nullopt;
  QQmlComponent* card = cardComponent(*stack, *engine, QStringLiteral("InviteWelcomeCard"));
  QVariantMap properties;
  properties.insert(QStringLiteral("preview"), InvitesSheet::previewOf(preview));
  QVariant result;
  try {
    auto showing = stack->sheet(over, card, std::move(properties));
    result = co_await std::move(showing);
  } catch (const SheetStackGone&) {
    co_return std::nullopt;
  }
  if (result.typeId() != QMetaType::Bool) co_return std::nullopt;
  co_return result.toBool();
}

void InviteWelcomeSheets::completeSheetFlow(QObject* sheetContext) {
  auto* item = qobject_cast<QQuickItem*>(sheetContext);
  if (SheetStack* stack = item ? SheetStack::of(item) : nullptr) stack->completeSheetFlow();
}

void InvitesSheet::open(QQuickItem* context, const QString& door) const {
  openInvitesSheet(context, byToken<InviteDoor>(EnumToken(door)));
}

void InvitesSheet::showCard(QQuickItem* context, InvitesScope* scope, const QString& card,
                            const QVariantMap& properties) const {
  if (!context || !scope || !isCard(card)) return;
  SheetStack* stack = SheetStack::of(context);
  QQmlEngine* engine = qmlEngine(context);
  if (!stack || !engine) return;
  QVariantMap withScope = properties;
  withScope.insert(QStringLiteral("scope"), QVariant::fromValue(scope));
  stack->showAppSheet(context, cardComponent(*stack, *engine, card), withScope);
}

QVariantMap InvitesSheet::rowOf(const PendingInvite& invite, const AppLocalizations& texts) {
  return {
      {QStringLiteral("id"), invite.id},
      {QStringLiteral("link"), invite.link},
      {QStringLiteral("title"), titleIn(invite, texts)},
      {QStringLiteral("subtitle"), inviteSubtitle(invite, texts)},
      {QStringLiteral("hasLetter"), invite.letter.has_value()},
      {QStringLiteral("vibe"), invite.letter ? vibeToken(invite.letter->vibe) : QString()},
      {QStringLiteral("letterLine"),
       invite.letter ? inviteLetterLine(*invite.letter, texts) : QString()},
      {QStringLiteral("limitText"), LimitDialModel::describe(invite.usageLimit, texts)},
  };
}

QVariantMap InvitesSheet::previewOf(const InvitePreview& preview) {
  const QString name = preview.ownerDisplayName();
  return {
      {QStringLiteral("name"), name},
      {QStringLiteral("username"), preview.ownerUsername},
      {QStringLiteral("initial"), initialOf(name)},
      {QStringLiteral("hasLetter"), preview.hasLetter},
      {QStringLiteral("vibe"), vibeToken(preview.vibe)},
  };
}

QVariantList InvitesSheet::rows(const InvitesState& state, AppLocalizationsObject* texts) const {
  QVariantList rows;
  for (const PendingInvite& invite : state.invites) rows << rowOf(invite, catalogOf(texts));
  return rows;
}

QVariantMap InvitesSheet::invite(const InvitesState& state, const QVariantMap& opened,
                                 AppLocalizationsObject* texts) const {
  const QString id = opened.value(QStringLiteral("id")).toString();
  for (const PendingInvite& invite : state.invites) {
    if (invite.id == id) return rowOf(invite, catalogOf(texts));
  }
  return opened;
}

QString InvitesSheet::vibeLabel(const QString& vibe, AppLocalizationsObject* texts) const {
  const auto found = vibeFromToken(vibe);
  return found ? localizedLabel(*found, vocabularyOf(catalogOf(texts))) : QString();
}

InvitesState InvitesSheet::stateOf(const QVariantList& invites) const {
  InvitesState state;
  state.stateType = StateType::success;
  for (const QVariant& invite : invites) {
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(invite.toMap())).toJson();
    state.invites << PendingInvite::fromJson(readJsonText(json));
  }
  return state;
}

void InvitesSheet::create(QQuickItem* card, InvitesScope* scope, const QString& label,
                          const QVariant& limit) const {
  const std::optional<int> usageLimit =
      limit.isValid() && !limit.isNull() ? std::optional<int>(limit.toInt()) : std::nullopt;
  detach(createFrom(card, scope, inviteCreateArguments(label, usageLimit), ShareOrigin::of(card)),
         kLog);
}

void InvitesSheet::paste(QQuickItem* card, InvitesScope* scope) const {
  detach(pasteFrom(card, scope), kLog);
}

void InvitesSheet::revoke(QQuickItem* card, InvitesScope* scope, const QString& id) const {
  detach(revokeFrom(card, scope, id), kLog);
}

void InvitesSheet::share(QQuickItem* button, const QString& link) const {
  SpeakerToasts toasts(ToastSpeaker::of(button));
  handOffInviteLink(toasts, ShareOrigin::of(button), link, LocaleScope::catalogOf(button));
}

}  // namespace lyrette
