import QtQuick
import Lyrette.Core

// The base views: states, controls, sheets, scrolling, toasts, panes, search, keys, hold to
// confirm, refresh and moderation, one entry per view (GalleryViews.qml says what an entry
// holds).
QtObject {
    property list<Component> views: [
        Component {
            Item {
                objectName: "StateIllustration"
                Grid {
                    anchors.centerIn: parent
                    columns: 3
                    spacing: 8
                    Repeater {
                        model: 5
                        StateIllustration {
                            required property int index
                            kind: index
                            width: 140
                            height: 105
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "EmptyState"
                EmptyState {
                    anchors.centerIn: parent
                    width: parent.width
                    illustration: 0
                    title: "No letters yet"
                    body: "Send a track to a friend to start a conversation."
                    action: Component {
                        StateAction {
                            label: "Send a track"
                            action: function () {}
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ErrorState"
                ErrorState {
                    anchors.centerIn: parent
                    width: parent.width
                    message: "Couldn't load your library"
                    retry: function () {}
                }
            }
        },
        Component {
            Item {
                objectName: "LoadingState"
                LoadingState {
                    anchors.centerIn: parent
                }
            }
        },
        Component {
            Item {
                objectName: "WaveformLoader"
                Row {
                    anchors.centerIn: parent
                    spacing: 24
                    WaveformLoader {
                        size: 48
                        animate: false
                    }
                    WaveformLoader {
                        size: 48
                        outcome: 0
                    }
                    WaveformLoader {
                        size: 48
                        outcome: 1
                    }
                    WaveformLoader {
                        size: 20
                        amplitude: 0.5
                        animate: false
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "TappableArea"
                Row {
                    anchors.centerIn: parent
                    spacing: 16
                    TappableArea {
                        radius: 9999
                        accessibleName: "Chip"
                        action: function () {}
                        Text {
                            textFormat: Text.PlainText
                            text: "  Tap me  "
                            color: AppThemeContext.colors.onSurface
                            font: AppThemeContext.textTheme.bodyMedium.font
                        }
                    }
                    TappableArea {
                        focus: true
                        radius: 12
                        accessibleName: "Focused"
                        action: function () {}
                        Text {
                            textFormat: Text.PlainText
                            text: "  Focused  "
                            color: AppThemeContext.colors.onSurface
                            font: AppThemeContext.textTheme.bodyMedium.font
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "SmallControls"
                Column {
                    anchors.centerIn: parent
                    spacing: 16
                    Row {
                        spacing: 12
                        StatusBadge {
                            count: 7
                        }
                        StatusBadge {
                            count: 100
                            loud: true
                        }
                        StatusBadge {
                            reaction: "fire"
                            loud: true
                        }
                        StatusDot {
                            fill: AppThemeContext.colors.error
                            borderColor: AppThemeContext.colors.surface
                        }
                        TabGlyph {
                            icon: "mail"
                            count: 3
                        }
                        TabGlyph {
                            icon: "library_music"
                            hasNew: true
                        }
                    }
                    SectionLabel {
                        label: "Appearance"
                    }
                    Hairline {
                        width: 240
                    }
                    RefusalLine {
                        message: "Couldn't load the platforms"
                        retry: function () {}
                    }
                    InkSegmented {
                        labels: ["Light", "Dark", "System"]
                        selectedIndex: 1
                    }
                    Row {
                        spacing: 8
                        GlyphButton {
                            icon: "close"
                            tooltip: "Close"
                            variant: "ghost"
                            action: function () {}
                        }
                        SkinGlyphButton {
                            icon: "arrow_back"
                            tooltip: "Back"
                            action: function () {}
                        }
                        StateAction {
                            label: "Retry"
                            action: function () {}
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "AppTextField"
                Column {
                    anchors.centerIn: parent
                    width: 300
                    spacing: 16
                    AppTextField {
                        width: parent.width
                        label: "Display name"
                        hint: "Your name"
                        description: "Friends see this name."
                    }
                    AppTextField {
                        width: parent.width
                        label: "Password"
                        password: true
                        text: "secret"
                        error: "Too short"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "AppSheetCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 360
                    height: body.implicitHeight
                    AppSheetBody {
                        id: body
                        SheetCardHeader {
                            title: "Report this letter"
                            subtitle: "What's wrong?"
                            back: true
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ScrollScaffold"
                ScrollScaffold {
                    anchors.fill: parent
                    leading: Component {
                        ScreenHeaderBackButton {
                        }
                    }
                    ListView {
                        anchors.fill: parent
                        topMargin: 56
                        model: 30
                        contentY: 40
                        delegate: Text {
                            required property int index
                            x: 24
                            height: 32
                            text: "Row " + index
                            color: AppThemeContext.colors.onSurface
                            font: AppThemeContext.textTheme.bodyMedium.font
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "Toasts"
                Component.onCompleted: {
                    ToasterScope.showNoticeToast("Address copied");
                    ToasterScope.showErrorToast("Couldn't send the report");
                    ToasterScope.showActionToast("Undo", "Letter archived", function () {});
                }
            }
        },
        Component {
            Item {
                objectName: "ToastLinkNotOpened"
                Component.onCompleted: ToasterScope.showActionToast(LocaleScope.texts.commonCopyLink, LocaleScope.texts.profileLastfmOpenFailed, function () {})
            }
        },
        Component {
            Item {
                objectName: "ContentColumn"
                ContentColumn {
                    anchors.fill: parent
                    Rectangle {
                        width: parent.width
                        height: 120
                        y: 100
                        color: AppThemeContext.colors.surfaceContainer
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ResizableSidebarShell"
                ResizableSidebarShell {
                    anchors.fill: parent
                    anchors.margins: 8
                    sidebar: Component {
                        Column {
                            SidebarNavItem {
                                width: 220
                                glyph: "edit"
                                label: "Compose"
                                primary: true
                                action: function () {}
                            }
                            SidebarNavItem {
                                width: 220
                                glyph: "library_music"
                                label: "Library"
                                selected: true
                                hasNew: true
                                action: function () {}
                            }
                            SidebarNavItem {
                                width: 220
                                glyph: "mail"
                                label: "Mail"
                                unreadCount: 3
                                action: function () {}
                            }
                        }
                    }
                    content: Component {
                        Rectangle {
                            color: AppThemeContext.colors.surface
                            Text {
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: "Content"
                                color: AppThemeContext.colors.onSurface
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "MasterDetailPanes"
                MasterDetailPanes {
                    anchors.fill: parent
                    anchors.margins: 8
                    widthKey: "gallery_master_width"
                    master: Component {
                        Rectangle {
                            color: AppThemeContext.colors.surfaceContainerLow
                            Text {
                                textFormat: Text.PlainText
                                x: 16
                                y: 16
                                text: "Letters"
                                color: AppThemeContext.colors.onSurface
                            }
                        }
                    }
                    detail: Component {
                        Rectangle {
                            color: AppThemeContext.colors.surface
                            Text {
                                textFormat: Text.PlainText
                                x: 16
                                y: 16
                                text: "Conversation"
                                color: AppThemeContext.colors.onSurface
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "SearchPill"
                ListModel {
                    id: terms
                    ListElement {
                        label: "From Alex"
                    }
                    ListElement {
                        label: "Vibe: mellow"
                    }
                }
                Column {
                    anchors.centerIn: parent
                    width: 420
                    spacing: 16
                    SearchPill {
                        width: parent.width
                        placeholder: "Search your library"
                        text: "night"
                        chipModel: terms
                        chipDelegate: PickChip {
                            required label
                            required property int index
                            hint: "Remove filter"
                            selected: index === 1
                            action: function () {}
                            leading: Component {
                                IconGlyph {
                                    name: "person"
                                    size: 16
                                    color: AppThemeContext.colors.onSurface
                                }
                            }
                        }
                        trailing: Component {
                            SearchPillGlyph {
                                glyph: "tune"
                                label: "Filters"
                                toggled: true
                                action: function () {}
                            }
                        }
                    }
                    Row {
                        spacing: 8
                        ModeChip {
                            label: "Track"
                            glyph: "music_note"
                            selected: true
                            action: function () {}
                        }
                        ModeChip {
                            label: "Album"
                            glyph: "album"
                            action: function () {}
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "KeyCap"
                KeyHintsScope {
                    id: hintScope
                    anchors.fill: parent
                    Component.onCompleted: {
                        hintScope.hints.chords = {
                            "library": ["Ctrl", "1"],
                            "search": ["Ctrl", "K"]
                        };
                        hintScope.hints.visible = true;
                        hintScope.hints.activeCommand = "search";
                    }
                    Column {
                        anchors.centerIn: parent
                        spacing: 20
                        Row {
                            spacing: 12
                            KeyCap {
                                label: "Ctrl"
                            }
                            KeyCap {
                                glyph: "keyboard_return"
                            }
                            KeyChord {
                                labels: ["Ctrl", "Shift", "K"]
                            }
                        }
                        Row {
                            spacing: 32
                            KeyHintGlyph {
                                command: "library"
                                IconGlyph {
                                    name: "library_music"
                                    size: 24
                                    color: AppThemeContext.colors.onSurface
                                }
                            }
                            KeyHintGlyph {
                                command: "search"
                                IconGlyph {
                                    name: "search"
                                    size: 24
                                    color: AppThemeContext.colors.onSurface
                                }
                            }
                            KeyCap {
                                badge: true
                                label: "M"
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "HoldToConfirm"
                Column {
                    anchors.centerIn: parent
                    spacing: 16
                    HoldToConfirm {
                        width: 300
                        label: "Hold to delete your account"
                    }
                    HoldToConfirm {
                        width: 300
                        label: "Deleting"
                        busy: true
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "WaveformRefreshControl"
                Column {
                    anchors.centerIn: parent
                    spacing: 24
                    Row {
                        spacing: 24
                        RefreshWave {
                            progress: 0.5
                        }
                        RefreshWave {
                            refreshing: true
                            outcome: 0
                        }
                        RefreshWave {
                            refreshing: true
                            outcome: 1
                        }
                    }
                    Rectangle {
                        width: 260
                        height: 90
                        radius: 12
                        color: AppThemeContext.colors.surfaceContainerHigh
                        RetryNoticeView {
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            notice: null
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ReportCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 360
                    height: card.implicitHeight
                    ReportCard {
                        id: card
                        kind: "user"
                        person: "Sam"
                        targetId: "u1"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "RemovedNote"
                Column {
                    anchors.centerIn: parent
                    spacing: 24
                    RemovedNote {
                        rule: 0
                        showRule: true
                    }
                    RemovedNote {
                        rule: 3
                    }
                }
            }
        }
    ]
}
