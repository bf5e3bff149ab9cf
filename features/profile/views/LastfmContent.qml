import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The Last.fm page: one group for the connection's phase, cross-faded when it changes.
SettingsBody {
    id: page

    readonly property var lastfm: page.LastfmScope.state
    readonly property LastfmScope scope: page.LastfmScope.scope

    objectName: "lastfmContent"

    StateCrossfade {
        id: phases
        objectName: "lastfmPhase"
        // Keyed by the face itself, so the swap sees the new face.
        stateKey: phases.content
        sizeDuration: 200
        content: {
            switch (page.lastfm.phaseName) {
            case "failed":
                return failed;
            case "invitation":
                return invitation;
            case "awaiting":
                return awaiting;
            case "connected":
                return connected;
            default:
                return loading;
            }
        }
    }

    Component {
        id: loading
        SettingsGroup {
            SettingsBlock {
                LoadingState {
                    objectName: "lastfmLoading"
                }
            }
        }
    }

    Component {
        id: failed
        SettingsGroup {
            SettingsBlock {
                ErrorState {
                    objectName: "lastfmFailed"
                    message: LocaleScope.texts.profileLastfmLoadFailed
                    retry: () => page.scope.startLoad()
                }
            }
        }
    }

    Component {
        id: invitation
        SettingsGroup {
            SettingsBlock {
                Column {
                    spacing: 12

                    Text {
                        width: parent.width
                        text: LocaleScope.texts.profileLastfmIntro
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: AppThemeContext.textTheme.bodyMedium.font
                        color: AppThemeContext.colors.onSurface
                    }
                    Text {
                        objectName: "lastfmExpired"
                        width: parent.width
                        visible: page.lastfm.expired
                        text: LocaleScope.texts.profileLastfmExpired
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: AppThemeContext.textDestructive.bodyMedium.font
                        color: AppThemeContext.textDestructive.bodyMedium.color
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: text
                    }
                    KitButton {
                        objectName: "lastfmConnect"
                        variant: "primary"
                        accessibleName: LocaleScope.texts.profileLastfmConnect
                        action: page.lastfm.busy ? null : () => page.scope.connectFrom(page)

                        WaveformLoader {
                            visible: page.lastfm.busy
                            anchors.verticalCenter: parent.verticalCenter
                            size: 16
                            amplitude: 1
                            animate: visible
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: LocaleScope.texts.profileLastfmConnect
                            textFormat: Text.PlainText
                            color: AppThemeContext.colors.onPrimary
                            font: AppThemeContext.textTheme.labelLarge.font
                        }
                    }
                }
            }
        }
    }

    Component {
        id: awaiting
        SettingsGroup {
            SettingsQuestion {
                objectName: "lastfmAwaiting"
                question: LocaleScope.texts.profileLastfmAwaitingTitle
                hint: LocaleScope.texts.profileLastfmAwaitingHint
                confirmLabel: LocaleScope.texts.profileLastfmCheck
                busy: page.lastfm.busy
                onConfirm: () => page.scope.checkFrom(page)
                onCancel: () => page.scope.startCancel()
            }
        }
    }

    Component {
        id: connected
        SettingsGroup {
            SettingsTile {
                objectName: "lastfmAccount"
                title: page.lastfm.username !== "" ? page.lastfm.username : LocaleScope.texts.profileLastfm
                subtitle: {
                    // Follows the state and the language.
                    void page.lastfm;
                    void LocaleScope.texts;
                    return page.scope ? page.scope.connectedSince(page) : "";
                }
                leadingGlyph: "radio"
            }
            SettingsBlock {
                Text {
                    text: LocaleScope.texts.profileLastfmConnectedHint
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: AppThemeContext.textMuted.bodyMedium.font
                    color: AppThemeContext.textMuted.bodyMedium.color
                }
            }
            ConfirmTile {
                objectName: "lastfmDisconnect"
                icon: "link_off"
                label: LocaleScope.texts.profileLastfmDisconnect
                question: LocaleScope.texts.profileLastfmDisconnectQuestion
                hint: LocaleScope.texts.profileLastfmDisconnectHint
                confirmLabel: LocaleScope.texts.profileLastfmDisconnect
                busy: page.lastfm.busy
                onConfirm: () => page.scope.disconnectFrom(page)
            }
        }
    }
}
