import QtQuick
import Lyrette.Core

// One caption button: a box filling the title strip ("caption"), or a round button ("circle").
Item {
    id: button

    // A WindowChromeEnums.WindowButton.
    property int button
    property bool maximized
    // The host reports this button as hovered.
    property bool hostHovered
    property real extent
    // A WindowChromeEnums.WindowButtonGrammar.
    property int grammar
    property real buttonSize
    property WindowChromeController controller
    // The catalogue in force (AppLocalizationsObject).
    property QtObject texts

    readonly property bool present: WindowChromeScope.chrome.present
    readonly property bool highlighted: hostHovered || hover.hovered || tap.pressed
    readonly property color wash: button.button === WindowChromeEnums.WindowButton.close ? AppThemeContext.wash(AppThemeContext.colors.error, AppThemeContext.colors.surface) : AppThemeContext.ink.first
    readonly property string kind: button.button === WindowChromeEnums.WindowButton.close ? "close" : button.button === WindowChromeEnums.WindowButton.minimize ? "minimize" : button.maximized ? "restore" : "maximize"
    readonly property real circleSize: button.buttonSize > 0 ? button.buttonSize : button.extent

    objectName: ["closeButton", "minimizeButton", "maximizeButton"][button.button]
    readonly property string label: !button.texts ? "" : button.kind === "close" ? button.texts.commonClose : button.kind === "minimize" ? button.texts.windowMinimize : button.kind === "restore" ? button.texts.windowRestore : button.texts.windowMaximize

    width: button.extent
    height: button.present ? 56 : 0
    activeFocusOnTab: false

    Accessible.role: Accessible.Button
    Accessible.name: button.label
    // The role offers the press action; a handler would list it a second time.
    function accessiblePressAction() {
        button.press();
    }

    function press() {
        if (button.controller)
            button.controller.press(button.button);
    }

    Rectangle {
        objectName: "captionBox"
        visible: button.grammar === WindowChromeEnums.WindowButtonGrammar.caption
        anchors.fill: parent
        color: button.highlighted ? button.wash : "transparent"
    }

    Item {
        visible: button.grammar === WindowChromeEnums.WindowButtonGrammar.circle
        y: button.WindowChromeScope.controlTop
        width: parent.width
        height: button.AppThemeContext.tapZone

        Rectangle {
            objectName: "captionCircle"
            anchors.centerIn: parent
            width: button.circleSize
            height: button.circleSize
            radius: width / 2
            color: button.highlighted ? button.wash : AppThemeContext.colors.surfaceContainerHighest
        }
    }

    CaptionGlyph {
        objectName: "captionGlyph"
        kind: button.kind
        size: button.grammar === WindowChromeEnums.WindowButtonGrammar.caption ? 16 : 12
        color: AppThemeContext.colors.onSurface
        x: Math.round((button.width - width) / 2)
        y: button.grammar === WindowChromeEnums.WindowButtonGrammar.caption ? Math.round((button.height - height) / 2) : Math.round(button.WindowChromeScope.controlTop + (button.AppThemeContext.tapZone - height) / 2)
    }

    // The tappable area: the whole box, or the circle.
    Item {
        id: area
        x: button.grammar === WindowChromeEnums.WindowButtonGrammar.caption ? 0 : Math.round((button.width - button.circleSize) / 2)
        y: button.grammar === WindowChromeEnums.WindowButtonGrammar.caption ? 0 : Math.round(button.WindowChromeScope.controlTop + (button.AppThemeContext.tapZone - button.circleSize) / 2)
        width: button.grammar === WindowChromeEnums.WindowButtonGrammar.caption ? button.width : button.circleSize
        height: button.grammar === WindowChromeEnums.WindowButtonGrammar.caption ? button.height : button.circleSize

        HoverHandler {
            id: hover
        }

        TapHandler {
            id: tap
            onTapped: button.press()
        }
    }
}
