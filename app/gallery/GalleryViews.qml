import QtQuick
import Lyrette.Core
import Lyrette.ShareTarget
import Lyrette.Auth
import Lyrette.Gallery

// Every view of the gallery, one entry each: the entry's root item names the view (its
// objectName becomes the file name) and holds the view with sample content.
QtObject {
    property list<Component> views: [
        Component { GalleryAuthSample { objectName: "AuthScreen"; sample: "signedOut"; AuthScreen { anchors.fill: parent } } },
        Component { GalleryAuthSample { objectName: "AuthScreenBusy"; sample: "busy"; AuthScreen { anchors.fill: parent } } },
        Component { GalleryAuthSample { objectName: "AuthScreenError"; sample: "failed"; AuthScreen { anchors.fill: parent } } },
        Component { Item { objectName: "StateIllustration"; Grid { anchors.centerIn: parent; columns: 3; spacing: 8; Repeater { model: 5; StateIllustration { required property int index; kind: index; width: 140; height: 105 } } } } },
        Component { Item { objectName: "EmptyState"; EmptyState { anchors.centerIn: parent; width: parent.width; illustration: 0; title: "No letters yet"; body: "Send a track to a friend to start a conversation."; action: Component { StateAction { label: "Send a track"; action: function () {} } } } } },
        Component { Item { objectName: "ErrorState"; ErrorState { anchors.centerIn: parent; width: parent.width; message: "Couldn't load your library"; retry: function () {} } } },
        Component { Item { objectName: "LoadingState"; LoadingState { anchors.centerIn: parent } } },
        Component { Item { objectName: "WaveformLoader"; Row { anchors.centerIn: parent; spacing: 24; WaveformLoader { size: 48; animate: false } WaveformLoader { size: 48; outcome: 0 } WaveformLoader { size: 48; outcome: 1 } WaveformLoader { size: 20; amplitude: 0.5; animate: false } } } },
        Component { Item { objectName: "TappableArea"; Row { anchors.centerIn: parent; spacing: 16; TappableArea { radius: 9999; accessibleName: "Chip"; action: function () {}; Text { text: "  Tap me  "; color: AppThemeContext.colors.onSurface; font: AppThemeContext.textTheme.bodyMedium.font } } TappableArea { focus: true; radius: 12; accessibleName: "Focused"; action: function () {}; Text { text: "  Focused  "; color: AppThemeContext.colors.onSurface; font: AppThemeContext.textTheme.bodyMedium.font } } } } },
        Component { Item { objectName: "SmallControls"; Column { anchors.centerIn: parent; spacing: 16; Row { spacing: 12; StatusBadge { count: 7 } StatusBadge { count: 100; loud: true } StatusBadge { reaction: "favorite"; loud: true } StatusDot { fill: AppThemeContext.colors.error; borderColor: AppThemeContext.colors.surface } TabGlyph { icon: "mail"; count: 3 } TabGlyph { icon: "library_music"; hasNew: true } } SectionLabel { label: "Appearance" } Hairline { width: 240 } RefusalLine { message: "Couldn't load the platforms"; retry: function () {} } InkSegmented { labels: ["Light", "Dark", "System"]; selectedIndex: 1 } Row { spacing: 8; GlyphButton { icon: "close"; tooltip: "Close"; variant: "ghost"; action: function () {} } SkinGlyphButton { icon: "arrow_back"; tooltip: "Back"; action: function () {} } StateAction { label: "Retry"; action: function () {} } } } } },
        Component { Item { objectName: "AppTextField"; Column { anchors.centerIn: parent; width: 300; spacing: 16; AppTextField { width: parent.width; label: "Display name"; hint: "Your name"; description: "Friends see this name." } AppTextField { width: parent.width; label: "Password"; password: true; text: "secret"; error: "Too short" } } } },
        Component { Item { objectName: "AppSheetCard"; AppSheetCard { anchors.centerIn: parent; width: 360; height: body.implicitHeight; AppSheetBody { id: body; SheetCardHeader { title: "Report this letter"; subtitle: "What's wrong?"; back: true } } } } },
        Component { Item { objectName: "ScrollScaffold"; ScrollScaffold { anchors.fill: parent; leading: Component { ScreenHeaderBackButton {} } ListView { anchors.fill: parent; topMargin: 56; model: 30; contentY: 40; delegate: Text { required property int index; x: 24; height: 32; text: "Row " + index; color: AppThemeContext.colors.onSurface; font: AppThemeContext.textTheme.bodyMedium.font } } } } },
        Component { Item { objectName: "Toasts"; Component.onCompleted: { ToasterScope.showNoticeToast("Address copied"); ToasterScope.showErrorToast("Couldn't send the report"); ToasterScope.showActionToast("Undo", "Letter archived", function () {}); } } },
        Component { Item { objectName: "SignInFirstCard"; AppSheetCard { anchors.centerIn: parent; width: 360; height: signInFirst.implicitHeight; SignInFirstCard { id: signInFirst } } } },
        Component { Item { objectName: "ContentColumn"; ContentColumn { anchors.fill: parent; Rectangle { width: parent.width; height: 120; y: 100; color: AppThemeContext.colors.surfaceContainer } } } }
    ]
}
