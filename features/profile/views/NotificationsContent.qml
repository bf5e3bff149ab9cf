import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The notifications page: push on this device switched on and off, the system's block
// explained, and, while push is on, how each kind of news arrives and when the digest comes.
SettingsBody {
    id: page

    objectName: "notificationsContent"
    readonly property alias model: notifications

    NotificationsModel {
        id: notifications
        objectName: "notificationsModel"
    }

    SettingsGroup {
        SettingsTile {
            id: toggleTile
            objectName: "pushToggle"
            title: LocaleScope.texts.profileNotificationsToggle
            accessibleDescription: notifications.on ? LocaleScope.texts.profileNotificationsOn : LocaleScope.texts.profileNotificationsOff
            enabled: !notifications.busy
            leading: notifications.busy ? busyGlyph : bellGlyph
            trailing: Component {
                Rectangle {
                    objectName: "pushSwitch"
                    width: 44
                    height: 26
                    radius: 13
                    opacity: notifications.busy ? 0.5 : 1
                    color: notifications.on ? AppThemeContext.colors.primary : AppThemeContext.colors.surfaceContainerHighest
                    border.width: notifications.on ? 0 : 2
                    border.color: AppThemeContext.colors.outline
                    Accessible.ignored: true
                    Rectangle {
                        width: 18
                        height: 18
                        radius: 9
                        anchors.verticalCenter: parent.verticalCenter
                        x: notifications.on ? parent.width - width - 4 : 4
                        color: notifications.on ? AppThemeContext.colors.onPrimary : AppThemeContext.colors.outline
                        Behavior on x  {
                            NumberAnimation {
                                duration: Motion.reduced ? 0 : 150
                            }
                        }
                    }
                }
            }
            // A switch: its row says whether it is on.
            switchedOn: notifications.on
            action: () => notifications.setPush(!notifications.on)
        }
        SettingsBlock {
            Column {
                spacing: 8
                Text {
                    width: parent.width
                    text: notifications.hint
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: AppThemeContext.textMuted.bodyMedium.font
                    color: AppThemeContext.textMuted.bodyMedium.color
                }
                KitButton {
                    objectName: "openSystemSettings"
                    visible: notifications.showsOpenSettings
                    variant: "outline"
                    accessibleName: LocaleScope.texts.profileNotificationsOpenSettings
                    action: () => notifications.openSystemSettings()
                    ButtonLabel {
                        text: LocaleScope.texts.profileNotificationsOpenSettings
                    }
                }
            }
        }
    }

    // Grows and shrinks as push is switched.
    Item {
        id: kindsSection
        // Clipped only while it grows or shrinks, so that an editor opening inside is never cut.
        clip: growing.running
        height: notifications.kindsShown ? kindsGroup.height : 0
        Behavior on height  {
            enabled: !kindsSection.settled
            NumberAnimation {
                id: growing
                duration: Motion.reduced ? 0 : 200
                easing.type: Easing.OutCubic
            }
        }

        // Only the section's appearing and going animate, not a tile growing inside it.
        property bool settled: false
        property bool shown: notifications.kindsShown
        onShownChanged: kindsSection.settled = false
        onHeightChanged: if (kindsSection.shown && kindsSection.height === kindsGroup.height)
            kindsSection.settled = true

        SettingsGroup {
            id: kindsGroup
            objectName: "notificationKinds"
            width: parent.width
            visible: notifications.kindsShown
            label: LocaleScope.texts.profileNotificationsKindsLabel

            // One tile per kind, kept while the rows' texts change, so a pick in flight stays.
            Repeater {
                model: notifications.kinds.length
                delegate: ChoiceMenuTile {
                    id: kindTile
                    required property int index
                    readonly property var row: notifications.kinds[index]
                    objectName: "kind-" + kindTile.row.kind
                    width: kindsGroup.width
                    icon: kindTile.row.icon
                    title: kindTile.row.title
                    value: kindTile.row.value
                    valueLabel: kindTile.row.valueLabel
                    hint: kindTile.row.hint
                    choices: notifications.choices
                    Component.onCompleted: notifications.bindKindTile(kindTile.model, kindTile.row.kind)
                }
            }
            DigestHourTile {
                id: digestTile
                objectName: "digestHourTile"
                visible: notifications.digestShown
                height: visible ? implicitHeight : 0
                hour: notifications.digestHour
                hourText: notifications.digestHourText
                Component.onCompleted: notifications.bindDigestTile(digestTile.model)
            }
        }
    }

    Component {
        id: bellGlyph
        IconGlyph {
            name: "notifications"
        }
    }
    Component {
        id: busyGlyph
        WaveformLoader {
            size: 20
        }
    }
}
