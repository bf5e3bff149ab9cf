import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The digest hour: a row with the hour as clock text that opens, in place, a question whose
// field is the day wave. Enter saves, Escape cancels (not while saving).
StateCrossfade {
    id: digest

    property int hour: 19
    property string hourText
    readonly property DigestHourTileModel model: tileState

    stateKey: digest.content
    sizeDuration: 200
    content: tileState.open ? editor : row
    width: parent ? parent.width : implicitWidth

    DigestHourTileModel {
        id: tileState
        hour: digest.hour
    }

    Component {
        id: row
        SettingsTile {
            objectName: "digestHourRow"
            leadingGlyph: "schedule"
            titleView: Component {
                TitledValue {
                    title: LocaleScope.texts.profileNotificationsDigestHour
                    value: digest.hourText
                }
            }
            trailing: Component {
                IconGlyph {
                    name: "expand_more"
                    color: AppThemeContext.textMuted.bodyMedium.color
                }
            }
            accessibleName: LocaleScope.texts.profileNotificationsDigestHour
            accessibleDescription: digest.hourText
            action: () => tileState.openEditor()
        }
    }

    Component {
        id: editor
        SettingsQuestion {
            objectName: "digestHourEditor"
            question: LocaleScope.texts.profileNotificationsDigestHourQuestion
            hint: LocaleScope.texts.profileNotificationsDigestHourHint
            confirmLabel: LocaleScope.texts.profileEditSave
            busy: tileState.saving
            onConfirm: () => tileState.submit()
            onCancel: () => tileState.close()
            field: Component {
                Item {
                    id: waveBlock
                    implicitHeight: crestLabel.height + 8 + wave.height + 4 + hourRow.height + 8

                    // The crest's clock text rides over it; its period part is muted.
                    Row {
                        id: crestLabel
                        x: wave ? wave.rideLeft(wave.centerOf(wave.crest), width) : 0
                        Accessible.ignored: true
                        Text {
                            text: wave.crestParts[0]
                            textFormat: Text.PlainText
                            font: AppThemeContext.textTheme.titleSmall.font
                            color: AppThemeContext.colors.onSurface
                        }
                        Text {
                            text: wave.crestParts[1]
                            textFormat: Text.PlainText
                            font: AppThemeContext.textTheme.titleSmall.font
                            color: AppThemeContext.textMuted.bodyMedium.color
                        }
                        Text {
                            text: wave.crestParts[2]
                            textFormat: Text.PlainText
                            font: AppThemeContext.textTheme.titleSmall.font
                            color: AppThemeContext.colors.onSurface
                        }
                    }

                    DayWave {
                        id: wave
                        objectName: "digestDayWave"
                        y: crestLabel.height + 8
                        width: parent.width
                        height: AppThemeContext.tapZone
                        hour: tileState.draft
                        barColor: AppThemeContext.colors.outlineVariant
                        crestColor: AppThemeContext.colors.onSurface
                        focus: true
                        onHourPicked: hour => tileState.draft = hour
                        Component.onCompleted: wave.forceActiveFocus()

                        Accessible.role: Accessible.Slider
                        Accessible.name: LocaleScope.texts.profileNotificationsDigestHourQuestion
                        Accessible.description: wave.value
                        Accessible.focusable: true
                        Accessible.onIncreaseAction: wave.stepBy(1)
                        Accessible.onDecreaseAction: wave.stepBy(-1)

                        Keys.onReturnPressed: event => {
                            tileState.submit();
                            event.accepted = true;
                        }
                        Keys.onEnterPressed: event => {
                            tileState.submit();
                            event.accepted = true;
                        }
                        Keys.onEscapePressed: event => {
                            tileState.cancel();
                            event.accepted = true;
                        }

                        // A visible focus ring.
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: -4
                            radius: 8
                            color: "transparent"
                            border.width: wave.activeFocus ? 2 : 0
                            border.color: AppThemeContext.colors.primary
                        }
                    }

                    Item {
                        id: hourRow
                        y: wave.y + wave.height + 4
                        width: parent.width
                        height: labelMetrics.height
                        Accessible.ignored: true
                        FontMetrics {
                            id: labelMetrics
                            font: AppThemeContext.textMuted.bodySmall.font
                        }
                        Repeater {
                            model: [0, 6, 12, 18, 23]
                            delegate: Text {
                                required property int index
                                required property int modelData
                                x: wave ? wave.rideLeft(wave.centerOf(modelData), implicitWidth) : 0
                                text: wave.hourLabels[index] || ""
                                textFormat: Text.PlainText
                                maximumLineCount: 1
                                font: AppThemeContext.textMuted.bodySmall.font
                                color: AppThemeContext.textMuted.bodySmall.color
                            }
                        }
                    }
                }
            }
        }
    }
}
