import QtQuick
import Lyrette.Core

// The reaction and vibe glyphs, the vinyl, the reaction panel and the vibe picker, one entry per
// view (GalleryViews.qml says what an entry holds).
QtObject {
    property list<Component> views: [
        // Reaction and vibe glyphs, vinyl
        Component {
            Item {
                objectName: "ReactionIcon"
                Column {
                    anchors.centerIn: parent
                    spacing: 14
                    Repeater {
                        model: ["skip", "maybe", "good", "fire"]
                        Row {
                            required property string modelData
                            spacing: 16
                            Repeater {
                                model: [12, 16, 20, 28, 48]
                                ReactionIcon {
                                    required property int modelData
                                    anchors.verticalCenter: parent.verticalCenter
                                    reaction: parent.modelData
                                    size: modelData
                                    color: AppThemeContext.colors.onSurface
                                }
                            }
                            ReactionIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                reaction: parent.modelData
                                size: 48
                                animation: 1.0
                                color: AppThemeContext.colors.primary
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: parent.modelData
                                textFormat: Text.PlainText
                                color: AppThemeContext.colors.onSurfaceVariant
                                font: AppThemeContext.textTheme.labelSmall.font
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ReactionFeedback"
                Row {
                    x: 70
                    y: 190
                    spacing: 110
                    Repeater {
                        model: [["skip", 220], ["good", 200], ["fire", 164]]
                        Item {
                            id: cell
                            required property var modelData
                            width: 48
                            height: 48
                            ReactionFeedback {
                                id: feedback
                            }
                            Timer {
                                interval: cell.modelData[1]
                                running: true
                                onTriggered: feedback.play(cell.modelData[0])
                            }
                            ReactionIcon {
                                reaction: cell.modelData[0]
                                size: 48
                                color: AppThemeContext.colors.onSurface
                                feedback: feedback
                            }
                            ReactionIcon {
                                y: 64
                                reaction: cell.modelData[0]
                                size: 20
                                color: AppThemeContext.colors.onSurfaceVariant
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "VibeIcon"
                Column {
                    anchors.centerIn: parent
                    spacing: 12
                    Repeater {
                        model: [AppThemeContext.colors.surface, "#ffffff", "#18181b", AppThemeContext.colors.surfaceContainerHigh]
                        Rectangle {
                            required property color modelData
                            width: row.width + 16
                            height: row.height + 12
                            radius: 8
                            color: modelData
                            Row {
                                id: row
                                anchors.centerIn: parent
                                spacing: 10
                                Repeater {
                                    model: ["sadness", "peacefulness", "tenderness", "joy", "power", "tension"]
                                    Row {
                                        required property string modelData
                                        spacing: 4
                                        VibeIcon {
                                            anchors.verticalCenter: parent.verticalCenter
                                            vibe: parent.modelData
                                            size: 16
                                            color: row.parent.modelData
                                        }
                                        VibeIcon {
                                            anchors.verticalCenter: parent.verticalCenter
                                            vibe: parent.modelData
                                            size: 32
                                            color: row.parent.modelData
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Row {
                        spacing: 10
                        Repeater {
                            model: ["sadness", "peacefulness", "tenderness", "joy", "power", "tension"]
                            VibeIcon {
                                required property string modelData
                                vibe: modelData
                                width: 48
                                height: 24
                                color: AppThemeContext.colors.surface
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InkVinyl"
                Column {
                    anchors.centerIn: parent
                    spacing: 24
                    Row {
                        spacing: 20
                        Repeater {
                            model: [24, 40, 56, 80]
                            InkDisc {
                                required property int modelData
                                anchors.verticalCenter: parent.verticalCenter
                                size: modelData
                                angle: modelData / 40
                            }
                        }
                    }
                    Row {
                        spacing: 20
                        Repeater {
                            model: [0, 1, 2, 3]
                            InkSleeve {
                                required property int modelData
                                anchors.verticalCenter: parent.verticalCenter
                                art: modelData
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "SleevedRecord"
                Row {
                    anchors.centerIn: parent
                    spacing: 20
                    Repeater {
                        model: [0, 1, 2, 3]
                        SleevedRecord {
                            required property int modelData
                            anchors.verticalCenter: parent.verticalCenter
                            art: modelData
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InkDiscVibes"
                Grid {
                    anchors.centerIn: parent
                    columns: 4
                    spacing: 20
                    Repeater {
                        model: ["", "sadness", "peacefulness", "tenderness", "joy", "power", "tension"]
                        InkDisc {
                            required property string modelData
                            required property int index
                            size: 72
                            angle: index * 0.6
                            vibe: modelData
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InkDisc"
                Row {
                    anchors.centerIn: parent
                    spacing: 24
                    InkDisc {
                        width: 80
                        height: 80
                    }
                    InkDisc {
                        width: 52
                        height: 52
                        angle: 1.2
                    }
                    InkSleeve {
                        width: 80
                        height: 80
                        art: 3
                    }
                    InkSleeve {
                        width: 56
                        height: 56
                        art: 2
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "StatusBadgeReaction"
                Row {
                    anchors.centerIn: parent
                    spacing: 12
                    Repeater {
                        model: ["skip", "good", "fire"]
                        Row {
                            required property string modelData
                            spacing: 12
                            StatusBadge {
                                reaction: parent.modelData
                            }
                            StatusBadge {
                                reaction: parent.modelData
                                loud: true
                            }
                        }
                    }
                }
            }
        },

        // The reaction panel
        Component {
            Item {
                objectName: "ReactionPanel"
                Column {
                    anchors.centerIn: parent
                    width: 400
                    spacing: 12
                    ReactionPanel {
                        width: parent.width
                    }
                    ReactionPanel {
                        width: parent.width
                        reaction: "skip"
                    }
                    ReactionPanel {
                        width: parent.width
                        reaction: "good"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ReactionPanelFire"
                Column {
                    anchors.centerIn: parent
                    width: 400
                    spacing: 12
                    ReactionPanel {
                        width: parent.width
                        reaction: "fire"
                    }
                    ReactionPanel {
                        width: parent.width
                        reaction: "maybe"
                        messageRemoved: 1
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ReactionPanelMessage"
                ReactionMessageController {
                    id: editingText
                    text: "Played it all weekend, thank you!"
                }
                ReactionMessageController {
                    id: sentText
                    text: "Best song of the year"
                }
                Column {
                    anchors.centerIn: parent
                    width: 400
                    spacing: 12
                    ReactionPanel {
                        width: parent.width
                        reaction: "good"
                        messageController: editingText
                    }
                    ReactionPanel {
                        width: parent.width
                        reaction: "fire"
                        messageController: sentText
                        sentMessage: "Best song of the year"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ReactionPanelSending"
                ReactionMessageController {
                    id: sendingText
                    text: "On repeat since Monday"
                }
                Column {
                    anchors.centerIn: parent
                    width: 400
                    spacing: 12
                    ReactionPanel {
                        id: sending
                        width: parent.width
                        reaction: "good"
                        messageController: sendingText
                        sentMessage: "Nice"
                        sendAction: function () {
                            return new Promise(function () {});
                        }
                        Component.onCompleted: Qt.callLater(function () {
                                sending.messageSection.messageState.startEditing();
                                sending.messageSection.messageState.send();
                            })
                    }
                    ReactionPanel {
                        width: parent.width
                        reaction: "skip"
                        messageRemoved: 2
                    }
                }
            }
        },

        // The vibe picker
        Component {
            Item {
                objectName: "VibePicker"
                Column {
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 48, 440)
                    spacing: 10
                    Repeater {
                        model: ["", "sadness", "peacefulness", "tenderness"]
                        VibePicker {
                            required property string modelData
                            width: parent.width
                            value: modelData
                            reduceMotion: true
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "VibePickerLoud"
                Column {
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 48, 440)
                    spacing: 10
                    Repeater {
                        model: ["joy", "power", "tension"]
                        VibePicker {
                            required property string modelData
                            width: parent.width
                            value: modelData
                            reduceMotion: true
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "VibePickerLegends"
                Column {
                    anchors.centerIn: parent
                    spacing: 16
                    VibePicker {
                        width: 440
                        value: "power"
                        reduceMotion: true
                    }
                    VibePicker {
                        width: 250
                        value: "power"
                        reduceMotion: true
                    }
                    VibePicker {
                        width: 150
                        value: "peacefulness"
                        reduceMotion: true
                    }
                    VibePicker {
                        width: 150
                        value: ""
                        reduceMotion: true
                    }
                }
            }
        }
    ]
}
