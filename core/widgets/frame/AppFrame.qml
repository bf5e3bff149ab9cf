import QtQuick
import Halcy
import Halcy.Liquid
import KeyboardMetrics
import Lyrette.Core

// Around every page, from outside in: the density, the window chrome with its 56 px strip in
// the media padding, the toaster, the design system's theme, the caption buttons, the title
// line's placement and the live keyboard; sheets and layers above the page; the window's drop
// target.
AppDensityScope {
    id: frame

    property WindowChromeController windowChrome
    // An AppTheme.AppGlassMode, for the design system's theme.
    property int glass: AppTheme.AppGlassMode.flat
    default property alias content: page.data
    readonly property alias sheets: sheets
    readonly property alias toaster: toasts.toaster

    MotionPolicy {
        id: motion
    }

    // The platform's request for reduced motion, where every animated view reads it.
    HalcyMediaScope {
        id: media
        objectName: "mediaScope"
        anchors.fill: parent
        disableAnimations: motion.reduced

        WindowChromeScope {
            id: chromeScope
            objectName: "chromeScope"
            anchors.fill: parent
            controller: frame.windowChrome

            ToasterScope {
                id: toasts
                objectName: "toasterScope"
                anchors.fill: parent

                HalcyTheme {
                    id: halcyTheme
                    objectName: "halcyTheme"
                    anchors.fill: parent

                    AppHalcyThemeFeed {
                        scope: halcyTheme
                        glass: frame.glass
                    }

                    // The design system's two texts, from the app's catalogue.
                    HalcyLocalizationsScope {
                        anchors.fill: parent
                        dismissLabel: LocaleScope.texts.commonDismiss
                        inProgressLabel: LocaleScope.texts.commonLoading

                        // Menus and flights open here, inside the theme and its glass scope,
                        // so that they draw the glass the theme chose. Liquid glass in the
                        // overlay refracts what lies under it: the page, the sheets and the
                        // toasts, captured from the plane's backdrop, which the overlay's own
                        // entries stay outside of.
                        GlassPlane {
                            anchors.fill: parent
                            backdrop: under

                            HalcyOverlay {
                                objectName: "frameOverlay"
                                anchors.fill: parent

                                Item {
                                    id: under
                                    objectName: "frameBackdrop"
                                    anchors.fill: parent

                                    // The window's ground lies outside the capture: under
                                    // liquid glass it is drawn here again, to be refracted too.
                                    Rectangle {
                                        anchors.fill: parent
                                        visible: frame.glass !== AppTheme.AppGlassMode.flat
                                        color: AppThemeContext.colors.surface

                                        Behavior on color  {
                                            ColorAnimation {
                                                duration: Motion.reduced ? 0 : 200
                                                easing.type: Easing.Linear
                                            }
                                        }
                                    }

                                    WindowButtonsLayer {
                                        anchors.fill: parent
                                        zone: frame.windowChrome ? frame.windowChrome.zone : null
                                        controller: frame.windowChrome
                                        texts: LocaleScope.texts

                                        // The one registry of flight sources above the
                                        // navigators and sheets: menus and hero flights share
                                        // it.
                                        HalcyScope {
                                            objectName: "appFlightScope"
                                            anchors.fill: parent

                                            LiveKeyboard {
                                                id: keyboard
                                                objectName: "liveKeyboard"
                                                anchors.fill: parent

                                                Item {
                                                    id: page
                                                    anchors.fill: parent
                                                }

                                                SheetStack {
                                                    id: sheets
                                                    objectName: "sheets"
                                                    anchors.fill: parent
                                                    routeDelegate: Component {
                                                        SheetRoute {
                                                        }
                                                    }
                                                }
                                            }
                                        }
                                    }

                                    ToastLayer {
                                        anchors.fill: parent
                                        toaster: toasts.toaster
                                    }
                                }
                            }
                        }
                    }
                }
            }

            WindowDropArea {
                anchors.fill: parent
            }
        }
    }

    // Tells the host where the title line lies, again whenever the density or controller changes.
    readonly property real lineCenter: AppThemeContext.tapZone / 2 + 8
    function placeLine() {
        if (frame.windowChrome)
            frame.windowChrome.placeLine(frame.lineCenter);
    }
    onLineCenterChanged: placeLine()
    onWindowChromeChanged: placeLine()
    Component.onCompleted: placeLine()
}
