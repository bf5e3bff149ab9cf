import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The developer group at the bottom of the About page, shown while the debug switch is
// unlocked. Its texts are fixed English texts.
StateCrossfade {
    id: group

    width: parent ? parent.width : implicitWidth
    // Keyed by the face itself, so the swap sees the new face.
    stateKey: group.content
    sizeDuration: 300
    content: debug.unlocked ? unlockedGroup : locked

    DebugGroupModel {
        id: debug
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
