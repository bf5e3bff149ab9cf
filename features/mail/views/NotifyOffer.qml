import QtQuick
import Lyrette.Core

// The card that offers notifications about replies, new tracks and reactions: shown while push
// is off and the offer was not declined; it takes no space otherwise. Both buttons wait while
// push is being switched on.
Item {
    id: offer

    // The page's MailScreenState.
    property var screen: null
    readonly property bool shown: offer.screen !== null && offer.screen.offerShown
    readonly property bool busy: offer.screen !== null && offer.screen.offerBusy

    objectName: "notifyOffer"
    visible: offer.shown
    implicitHeight: offer.shown && card.item ? card.item.height : 0
    height: implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: LocaleScope.texts.mailNotifyOfferTitle
    Accessible.ignored: !offer.shown

    // Built only while it shows: most lists never offer anything.
    Loader {
        id: card
        active: offer.shown
        width: offer.width
        sourceComponent: Rectangle {
            width: offer.width
            height: content.height + 32
            radius: 16
            color: "transparent"
            border.width: 1
            border.color: AppThemeContext.colors.outlineVariant

            IconGlyph {
                id: bell
                x: 16
                y: 16
                name: "notifications"
                size: 24
                color: AppThemeContext.colors.primary
            }

            Column {
                id: content
                x: bell.x + bell.width + 12
                y: 16
                width: card.width - x - 16
                spacing: 4

                Text {
                    width: parent.width
                    text: LocaleScope.texts.mailNotifyOfferTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: AppThemeContext.textTheme.titleSmall.font
                    color: AppThemeContext.textTheme.titleSmall.color
                }

                Text {
                    width: parent.width
                    text: LocaleScope.texts.mailNotifyOfferDescription
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: AppThemeContext.textMuted.bodyMedium.font
                    color: AppThemeContext.textMuted.bodyMedium.color
                }

                Item {
                    width: 1
                    height: 8
                }

                // Side by side, wrapping onto a second line when space is short.
                Flow {
                    width: parent.width
                    spacing: 8

                    KitButton {
                        objectName: "notifyOfferEnable"
                        variant: "primary"
                        accessibleName: LocaleScope.texts.mailNotifyOfferAction
                        action: offer.busy ? null : function () {
                            offer.screen.enableNotifications();
                        }

                        Text {
                            text: LocaleScope.texts.mailNotifyOfferAction
                            textFormat: Text.PlainText
                            font: AppThemeContext.textTheme.bodyMedium.font
                            color: AppThemeContext.colors.onPrimary
                        }
                    }

                    KitButton {
                        objectName: "notifyOfferDismiss"
                        variant: "ghost"
                        accessibleName: LocaleScope.texts.mailNotifyOfferDismiss
                        action: offer.busy ? null : function () {
                            offer.screen.dismissOffer();
                        }

                        ButtonLabel {
                            text: LocaleScope.texts.mailNotifyOfferDismiss
                        }
                    }
                }
            }
        }
    }
}
