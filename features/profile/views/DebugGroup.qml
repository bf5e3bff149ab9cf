import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The developer group at the bottom of the About page, shown while the debug switch is
// unlocked. Its texts are fixed English texts. The block that cross-fades between the locked
// and unlocked faces is made the first time the switch is unlocked (most visits never are): made
// after the page, it grows in from the empty block it stood for; made with the page, the group
// stands at its height at once.
Item {
    id: group

    // Until the page around it is made.
    property bool made: false

    width: parent ? parent.width : implicitWidth
    implicitWidth: faces.item ? faces.item.implicitWidth : 0
    implicitHeight: faces.item ? faces.item.implicitHeight : 0
    Component.onCompleted: group.made = true

    DebugGroupModel {
        id: debug
    }

    FirstUseLoader {
        id: faces
        width: group.width
        wanted: debug.unlocked
        sourceComponent: StateCrossfade {
            id: crossfade
            // Keyed by the face itself, so the swap sees the new face.
            stateKey: crossfade.content
            sizeDuration: 300
            sized: group.made
            content: debug.unlocked ? unlockedGroup : locked
        }
    }

    Component {
        id: locked
        Item {
            implicitHeight: 0
        }
    }

    Component {
        id: unlockedGroup
        SettingsGroup {
            objectName: "debugGroup"
            label: "Debug"

            Repeater {
                model: debug.tiles
                delegate: Column {
                    id: select
                    required property var modelData
                    property bool open: false
                    width: parent ? parent.width : 0

                    SettingsDoor {
                        objectName: "debug-" + select.modelData.key
                        width: parent.width
                        label: select.modelData.label
                        value: select.modelData.value
                        subtitle: select.modelData.note
                        enabled: select.modelData.enabled
                        leadingGlyph: select.modelData.icon
                        action: select.modelData.enabled ? () => select.open = !select.open : null
                    }
                    Repeater {
                        model: select.open ? select.modelData.choices : []
                        delegate: ChoiceTile {
                            required property var modelData
                            objectName: "debug-" + select.modelData.key + "-" + modelData.value
                            width: select.width
                            label: modelData.label
                            description: modelData.detail
                            selected: modelData.value === select.modelData.value
                            onSelect: () => {
                                select.open = false;
                                debug.select(select.modelData.key, modelData.value);
                            }
                        }
                    }
                }
            }
            Repeater {
                model: [{
                        "kind": "letter",
                        "title": "Letter from a friend",
                        "icon": "mail"
                    }, {
                        "kind": "reaction",
                        "title": "Reaction from a friend",
                        "icon": "favorite"
                    }]
                delegate: SettingsTile {
                    required property var modelData
                    objectName: "debug-" + modelData.kind
                    title: modelData.title
                    subtitle: debug.mock ? "" : "only in the mock environment"
                    enabled: debug.mock
                    leadingGlyph: modelData.icon
                    action: () => debug.deliver(modelData.kind)
                }
            }
        }
    }
}
