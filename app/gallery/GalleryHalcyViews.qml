import QtQuick
import Halcy
import Halcy.Liquid
import Lyrette.Core

// The design system's views: menus, flights, glass, the focus ring, tab bar and segmented
// control, one entry per view (GalleryViews.qml says what an entry holds).
QtObject {
    property list<Component> views: [
        Component {
            Item {
                objectName: "HalcyContextMenuRegion"
                HalcyScope {
                    anchors.fill: parent
                    anchors.bottomMargin: 12
                    HalcyOverlay {
                        anchors.fill: parent
                        HalcyContextMenuRegion {
                            id: galleryRegion
                            x: 16
                            y: 24
                            width: parent.width - 32
                            height: 72
                            label: "Maya"
                            entriesBuilder: function () {
                                return [{
                                        "title": "Maya",
                                        "children": [{
                                                "title": "Send a track",
                                                "icon": "send"
                                            }, {
                                                "title": "Pin",
                                                "icon": "push_pin"
                                            }, {
                                                "title": "Report",
                                                "icon": "flag"
                                            }, {
                                                "title": "Block",
                                                "icon": "block",
                                                "destructive": true
                                            }]
                                    }];
                            }
                            Loader {
                                width: galleryRegion.width
                                Component.onCompleted: setSource("qrc:/Lyrette/Mail/views/MailListRow.qml", {
                                        "width": galleryRegion.width,
                                        "row": {
                                            "title": "Maya",
                                            "subtitle": "Sent you Teardrop",
                                            "time": "11:30",
                                            "eventGlyph": "music_note",
                                            "badgeCount": 2
                                        }
                                    })
                            }
                        }
                    }
                }
                Timer {
                    interval: 20
                    running: true
                    onTriggered: galleryRegion.open()
                }
            }
        },

        // A menu open in the frame's overlay over a colourful page (on liquid glass it refracts the page)
        Component {
            Item {
                objectName: "HalcyMenuSourceOpen"
                Grid {
                    anchors.fill: parent
                    anchors.bottomMargin: 12
                    columns: 6
                    Repeater {
                        model: 24
                        Rectangle {
                            width: 80
                            height: 87
                            color: Qt.hsla(index / 24, 0.6, AppThemeContext.dark ? 0.35 : 0.6, 1)
                        }
                    }
                }
                HalcyMenuSource {
                    id: openMenu
                    x: 24
                    y: 24
                    width: 44
                    height: 44
                    label: "More actions"
                    entriesBuilder: function () {
                        return [{
                                "title": "Send a track",
                                "icon": "send"
                            }, {
                                "title": "Pin",
                                "icon": "push_pin"
                            }, {
                                "title": "Report",
                                "icon": "flag"
                            }, {
                                "title": "Block",
                                "icon": "block",
                                "destructive": true
                            }];
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 22
                        color: AppThemeContext.colors.surfaceContainer
                        IconGlyph {
                            anchors.centerIn: parent
                            name: "more_horiz"
                            size: 22
                            color: AppThemeContext.colors.onSurface
                        }
                    }
                }
                Timer {
                    interval: 20
                    running: true
                    onTriggered: openMenu.openFromSemantics()
                }
            }
        },

        // A context menu lifted over a colourful page in an overlay laid out as the frame's (a plane over the page): its scrim dims the page, and on liquid glass the menu bends the dimmed page and the lifted row
        Component {
            Item {
                objectName: "HalcyContextMenuOpen"
                GlassPlane {
                    anchors.fill: parent
                    anchors.bottomMargin: 12
                    backdrop: contextPage
                    HalcyOverlay {
                        anchors.fill: parent
                        Item {
                            id: contextPage
                            anchors.fill: parent
                            HalcyScope {
                                anchors.fill: parent
                                Grid {
                                    anchors.fill: parent
                                    columns: 6
                                    Repeater {
                                        model: 24
                                        Rectangle {
                                            width: 80
                                            height: 87
                                            color: Qt.hsla(index / 24, 0.6, AppThemeContext.dark ? 0.35 : 0.6, 1)
                                        }
                                    }
                                }
                                HalcyContextMenuRegion {
                                    id: contextOpen
                                    x: 24
                                    y: 40
                                    width: 300
                                    height: 64
                                    label: "Maya"
                                    entriesBuilder: function () {
                                        return [{
                                                "title": "Maya",
                                                "children": [{
                                                        "title": "Send a track",
                                                        "icon": "send"
                                                    }, {
                                                        "title": "Pin",
                                                        "icon": "push_pin"
                                                    }, {
                                                        "title": "Report",
                                                        "icon": "flag"
                                                    }, {
                                                        "title": "Block",
                                                        "icon": "block",
                                                        "destructive": true
                                                    }]
                                            }];
                                    }
                                    Rectangle {
                                        width: 300
                                        height: 64
                                        radius: 16
                                        color: AppThemeContext.colors.surfaceContainer
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            x: 16
                                            text: "Maya · Sent you Teardrop"
                                            textFormat: Text.PlainText
                                            color: AppThemeContext.colors.onSurface
                                            font: AppThemeContext.textTheme.bodyMedium.font
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                Timer {
                    interval: 20
                    running: true
                    onTriggered: contextOpen.open()
                }
            }
        },
        Component {
            Item {
                objectName: "HalcyMenuLayerView"
                HalcyMenuStill {
                    anchors.fill: parent
                    dark: AppThemeContext.dark
                    glyph: "more_horiz"
                    time: 1
                    highlightRow: 1
                    sourceRect: Qt.rect(412, 16, 44, 44)
                    entries: [{
                            "title": "Reply",
                            "icon": "reply"
                        }, {
                            "title": "Forward",
                            "icon": "forward"
                        }, {
                            "title": "Copy link",
                            "subtitle": "lyrette://letter/42",
                            "icon": "link"
                        }, {
                            "title": "Block Sam",
                            "icon": "block",
                            "destructive": true
                        }, {
                            "section": "Sort by",
                            "items": [{
                                    "title": "Newest first",
                                    "state": "on"
                                }, {
                                    "title": "Oldest first"
                                }]
                        }]
                }
            }
        },
        Component {
            Item {
                objectName: "HalcyMenuLayerViewOpening"
                HalcyMenuStill {
                    anchors.fill: parent
                    dark: AppThemeContext.dark
                    glyph: "more_horiz"
                    time: 0.035
                    sourceRect: Qt.rect(412, 16, 44, 44)
                    entries: [{
                            "title": "Reply",
                            "icon": "reply"
                        }, {
                            "title": "Forward",
                            "icon": "forward"
                        }, {
                            "title": "Block Sam",
                            "icon": "block",
                            "destructive": true
                        }]
                }
            }
        },

        // Menus: the menu source (its menu draws in the overlay)
        Component {
            Item {
                objectName: "HalcyMenuSource"
                HalcyMenuSource {
                    id: galleryMenu
                    anchors.centerIn: parent
                    width: 44
                    height: 44
                    label: "More actions"
                    entriesBuilder: function () {
                        return [{
                                "title": "Pin"
                            }, {
                                "title": "Block",
                                "destructive": true
                            }];
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 22
                        color: AppThemeContext.colors.surfaceContainer
                        IconGlyph {
                            anchors.centerIn: parent
                            name: "more_horiz"
                            size: 22
                            color: AppThemeContext.colors.onSurface
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "HalcyFlight"
                HalcyScope {
                    anchors.fill: parent
                    anchors.margins: 12
                    HalcyOverlay {
                        anchors.fill: parent
                        HalcyTag {
                            id: card
                            tagId: "gallery-card"
                            x: 24
                            y: 32
                            width: 220
                            height: 64
                            Rectangle {
                                anchors.fill: parent
                                radius: 14
                                color: AppThemeContext.colors.surfaceContainer
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.centerIn: parent
                                    text: "Night Drive · Chromatics"
                                    color: AppThemeContext.colors.onSurface
                                    font: AppThemeContext.textTheme.bodyMedium.font
                                }
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            x: 24
                            y: 120
                            text: "Letters from Maya"
                            color: AppThemeContext.colors.onSurfaceVariant
                            font: AppThemeContext.textTheme.bodyMedium.font
                        }
                    }
                    Component {
                        id: preview
                        Rectangle {
                            required property HalcyFlight flight
                            x: flight.sourceRect.x
                            y: flight.sourceRect.y
                            width: flight.sourceRect.width + 80 * flight.progress
                            height: flight.sourceRect.height + 120 * flight.progress
                            radius: 18
                            color: AppThemeContext.colors.surfaceContainerHigh
                            Text {
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: "Night Drive · Chromatics"
                                color: AppThemeContext.colors.onSurface
                                font: AppThemeContext.textTheme.bodyMedium.font
                            }
                        }
                    }
                    Timer {
                        running: true
                        interval: 1
                        onTriggered: Halcy.show(card, preview, "gallery-card", {
                                "scrimOpacity": 0.45,
                                "label": "Letter preview"
                            })
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "HalcyGlassLayer"
                HalcyGlassLayer {
                    readonly property bool dark: AppThemeContext.dark
                    readonly property string face: dark ? "#b82c2c2e" : "#d9ffffff"
                    anchors.centerIn: parent
                    width: 360
                    height: 220
                    Accessible.name: "Glass surfaces"
                    Accessible.role: Accessible.Pane
                    surfaces: [{
                            "kind": "bar",
                            "x": 0,
                            "y": 150,
                            "width": 360,
                            "height": 62,
                            "radius": 31,
                            "color": face,
                            "dark": dark
                        }, {
                            "kind": "button",
                            "x": 20,
                            "y": 20,
                            "width": 120,
                            "height": 44,
                            "radius": 22,
                            "color": face,
                            "dark": dark
                        }, {
                            "kind": "button",
                            "x": 160,
                            "y": 20,
                            "width": 120,
                            "height": 44,
                            "radius": 22,
                            "color": face,
                            "dark": dark,
                            "glow": {
                                "opacity": 0.05,
                                "x": 200,
                                "y": 40,
                                "radius": 37.5,
                                "spot": dark ? 1.14 : 0.25
                            }
                        }, {
                            "kind": "button",
                            "x": 20,
                            "y": 84,
                            "width": 44,
                            "height": 44,
                            "radius": 22,
                            "color": face,
                            "dark": dark
                        }, {
                            "kind": "button",
                            "x": 84,
                            "y": 84,
                            "width": 196,
                            "height": 44,
                            "radius": 8,
                            "color": AppThemeContext.colors.primary,
                            "glass": false
                        }, {
                            "kind": "thumb",
                            "x": 290,
                            "y": 160,
                            "width": 60,
                            "height": 42,
                            "radius": 21,
                            "color": face,
                            "dark": dark
                        }]
                }
            }
        },
        Component {
            Item {
                objectName: "HalcyGlassButton"
                Row {
                    anchors.centerIn: parent
                    spacing: 16
                    HalcyGlassButton {
                        id: sendGlass
                        minimumWidth: 44
                        minimumHeight: 44
                        semanticsLabel: "Send"
                        action: function () {}
                        IconGlyph {
                            name: "arrow_upward"
                            size: sendGlass.iconSize
                            color: sendGlass.contentColor
                        }
                    }
                    HalcyGlassButton {
                        id: offGlass
                        minimumWidth: 44
                        minimumHeight: 44
                        semanticsLabel: "Send (disabled)"
                        IconGlyph {
                            name: "arrow_upward"
                            size: offGlass.iconSize
                            color: offGlass.contentColor
                        }
                    }
                    HalcyGlassButton {
                        id: doneGlass
                        minimumWidth: 44
                        minimumHeight: 44
                        semanticsLabel: "Done"
                        action: function () {}
                        Text {
                            textFormat: Text.PlainText
                            text: "Done"
                            leftPadding: 18
                            rightPadding: 18
                            color: doneGlass.contentColor
                            font.pixelSize: doneGlass.fontPixelSize
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "HalcyFocusRing"
                Rectangle {
                    id: ringed
                    anchors.centerIn: parent
                    width: 120
                    height: 44
                    radius: 22
                    color: AppThemeContext.colors.surfaceContainer
                    Accessible.name: "Focused control"
                    Accessible.role: Accessible.Button
                    HalcyFocusRing {
                        x: -5
                        y: -5
                        width: 130
                        height: 54
                    }
                }
                Rectangle {
                    anchors.left: ringed.right
                    anchors.leftMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    width: 44
                    height: 44
                    radius: 22
                    color: AppThemeContext.colors.surfaceContainer
                    HalcyFocusRing {
                        x: -5
                        y: -5
                        width: 54
                        height: 54
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "HalcyDisabled"
                Row {
                    anchors.centerIn: parent
                    spacing: 16
                    HalcyDisabled {
                        width: 120
                        height: 44
                        Rectangle {
                            anchors.fill: parent
                            radius: 22
                            color: AppThemeContext.colors.primary
                            Accessible.name: "Enabled"
                            Accessible.role: Accessible.Button
                        }
                    }
                    HalcyDisabled {
                        active: false
                        width: 120
                        height: 44
                        Rectangle {
                            anchors.fill: parent
                            radius: 22
                            color: AppThemeContext.colors.primary
                            Accessible.name: "Disabled"
                            Accessible.role: Accessible.Button
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "HalcyTabBar"
                HalcyTabBar {
                    id: galleryTabs
                    anchors.centerIn: parent
                    selectedIndex: 1
                    Accessible.name: "Sections"
                    onChanged: index => galleryTabs.selectedIndex = index
                    HalcyTabItem {
                        label: "Letters"
                        icon: IconGlyph {
                            name: "mail"
                            size: 24
                        }
                        activeIcon: IconGlyph {
                            property bool selected
                            property bool minimized
                            name: "mark_email_unread"
                            size: 24
                        }
                        accessibilityValue: "3 unread"
                    }
                    HalcyTabItem {
                        label: "Library"
                        icon: IconGlyph {
                            name: "library_music"
                            size: 24
                        }
                    }
                    HalcyTabItem {
                        label: "Me"
                        icon: IconGlyph {
                            name: "person"
                            size: 24
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "HalcySegmentedControl"
                Column {
                    anchors.centerIn: parent
                    spacing: 16
                    HalcySegmentedControl {
                        id: gallerySegments
                        width: 300
                        selectedIndex: 1
                        Accessible.name: "Appearance"
                        onChanged: index => gallerySegments.selectedIndex = index
                        HalcySegment {
                            title: "Light"
                        }
                        HalcySegment {
                            title: "Dark"
                        }
                        HalcySegment {
                            title: "System"
                        }
                    }
                    HalcySegmentedControl {
                        Accessible.name: "Reactions (no selection)"
                        selectedIndex: null
                        onSelected: index => {}
                        HalcySegment {
                            title: "Love"
                        }
                        HalcySegment {
                            title: "Fire"
                        }
                        HalcySegment {
                            title: "Wow"
                        }
                    }
                }
            }
        }
    ]
}
