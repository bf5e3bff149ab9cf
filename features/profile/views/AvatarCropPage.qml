import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The photo behind a round window, over the whole app window: drag to move it, pinch or use
// the wheel to zoom about the pointer; "Done" answers the request with the cropped JPEG.
SettingsDetailPage {
    id: crop

    // From the route: the decoded picture (held by the request) and the request to answer.
    property var image
    property AvatarCropRequest request: null

    objectName: "avatarCropPage"
    title: LocaleScope.texts.profileEditCropTitle
    hasBack: true
    bodyView: cropBody

    Component {
        id: cropBody
        Item {
            anchors.fill: parent

            SettingsPageHeading {
                id: heading
                inset: 16
            }

            AvatarCropArea {
                id: area
                objectName: "avatarCropArea"
                anchors.top: heading.bottom
                anchors.bottom: cropHint.top
                anchors.bottomMargin: 8
                width: parent.width
                clip: true
                request: crop.request
                scrimColor: AppThemeContext.colors.scrim
                ringColor: AppThemeContext.colors.outline
                Component.onCompleted: crop.areaItem = area
                activeFocusOnTab: true
                Accessible.role: Accessible.Graphic
                Accessible.name: LocaleScope.texts.profileEditCropTitle
                Accessible.description: LocaleScope.texts.profileEditCropHint
                Accessible.focusable: true

                DragHandler {
                    id: drag
                    target: null
                    onActiveChanged: if (active)
                        area.beginGesture(centroid.position)
                    onCentroidChanged: if (active && !pinch.active)
                        area.updateGesture(centroid.position, 1)
                }
                PinchHandler {
                    id: pinch
                    target: null
                    onActiveChanged: if (active)
                        area.beginGesture(centroid.position)
                    onActiveScaleChanged: if (active)
                        area.updateGesture(centroid.position, activeScale)
                    onCentroidChanged: if (active)
                        area.updateGesture(centroid.position, activeScale)
                }

                // The area dissolves into the page's surface at its top and bottom.
                // (A gradient stop is no item: it cannot read the theme itself.)
                Rectangle {
                    id: topBand
                    readonly property color surface: AppThemeContext.colors.surface
                    width: parent.width
                    height: 48
                    gradient: Gradient {
                        GradientStop {
                            position: 0
                            color: topBand.surface
                        }
                        GradientStop {
                            position: 1
                            color: Qt.rgba(topBand.surface.r, topBand.surface.g, topBand.surface.b, 0)
                        }
                    }
                }
                Rectangle {
                    id: bottomBand
                    readonly property color surface: AppThemeContext.colors.surface
                    width: parent.width
                    height: 48
                    anchors.bottom: parent.bottom
                    gradient: Gradient {
                        GradientStop {
                            position: 0
                            color: Qt.rgba(bottomBand.surface.r, bottomBand.surface.g, bottomBand.surface.b, 0)
                        }
                        GradientStop {
                            position: 1
                            color: bottomBand.surface
                        }
                    }
                }
            }

            Text {
                id: cropHint
                objectName: "cropHint"
                anchors.bottom: doneButton.top
                anchors.bottomMargin: 16
                x: 16
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                text: LocaleScope.texts.profileEditCropHint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: AppThemeContext.textMuted.bodySmall.font
                color: AppThemeContext.textMuted.bodySmall.color
                Accessible.ignored: true
            }

            KitButton {
                id: doneButton
                objectName: "cropDone"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 24
                width: Math.min(parent.width - 32, 400)
                variant: "primary"
                accessibleName: LocaleScope.texts.profileEditCropDone
                action: area.busy ? null : () => area.done()
                WaveformLoader {
                    visible: area.busy
                    size: 16
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                }
                Text {
                    text: LocaleScope.texts.profileEditCropDone
                    textFormat: Text.PlainText
                    font: AppThemeContext.textTheme.labelLarge.font
                    color: doneButton.onFill
                }
            }
        }
    }

    property Item areaItem: null
}
