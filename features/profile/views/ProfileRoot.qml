import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The Profile tab's root: the identity row and the doors of the settings pages in five groups.
// The shell gives the space's navigator (its page list, `openRoute` and the tab impulses).
Item {
    id: root

    property var navigator: null
    // Hover or press on the identity row.
    property bool lit: false
    readonly property alias model: model
    readonly property alias scaffold: scaffold

    function scrollToTop() {
        scaffold.scrollToTop();
    }
    function open(route) {
        if (root.navigator)
            root.navigator.openRoute(route);
    }

    objectName: "profileRoot"
    Accessible.role: Accessible.Pane
    Accessible.name: LocaleScope.texts.navProfile

    ProfileRootModel {
        id: model
        masterDetail: ContentAreaScope.masterDetail
        openedName: root.navigator ? root.navigator.openedName : ""
    }

    ScrollScaffold {
        id: scaffold
        anchors.fill: parent
        keyboardRoom: 0
        embedded: ContentAreaScope.masterDetail

        Flickable {
            id: list
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 16 + 32
            boundsBehavior: Flickable.DragOverBounds
            clip: true

            FocusReveal {
                flickable: list
            }

            Column {
                id: column
                x: 16
                y: 16 + WindowChromeScope.contentTop
                width: list.width - 32

                SettingsGroup {
                    SettingsDoor {
                        id: identity
                        objectName: "identityTile"
                        label: model.identityLabel
                        subtitle: model.identitySubtitle
                        subtitleStyle: model.identityTouched ? AppThemeContext.textDestructive.bodyMedium : AppThemeContext.textMuted.bodyMedium
                        selected: model.identitySelected
                        action: () => root.open("profileEditProfile")
                        onLit: value => root.lit = value
                        leading: Component {
                            UserAvatar {
                                objectName: "identityAvatar"
                                name: model.identityLabel
                                image: model.avatarUrl
                                ringed: true
                                // The row already says whose it is.
                                Accessible.ignored: true
                            }
                        }
                    }
                }

                Repeater {
                    model: [2, 3, 4, 5]
                    delegate: SettingsGroup {
                        id: group
                        required property int modelData
                        Repeater {
                            id: groupDoors
                            readonly property var doors: root.model.doors.filter(door => door.group === group.modelData)
                            // By count, so a new value or selection updates the doors in place
                            // and the focused one keeps the keyboard.
                            model: groupDoors.doors.length
                            delegate: SettingsDoor {
                                id: doorTile
                                required property int index
                                readonly property var door: groupDoors.doors[doorTile.index]
                                objectName: "door-" + doorTile.door.route
                                label: doorTile.door.label
                                value: doorTile.door.hasValue ? doorTile.door.value : undefined
                                selected: doorTile.door.selected
                                leadingGlyph: doorTile.door.glyph
                                action: () => root.open(doorTile.door.route)
                            }
                        }
                    }
                }
            }
        }
    }
}
