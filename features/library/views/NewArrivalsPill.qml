import QtQuick
import Lyrette.Core

// How many unread letters lie above what the user is looking at; a tap brings the feed back
// to its start. The label keeps the last positive count while the pill fades out.
FloatingAppear {
    id: pill

    property int count: 0
    property var onTap: null
    // The number in the label: the first count built with, then every later positive one.
    property int labelCount: 0
    property bool _started: false

    shown: pill.count > 0
    implicitWidth: body.implicitWidth
    implicitHeight: 36

    onCountChanged: pill.takeCount()
    Component.onCompleted: {
        pill.labelCount = pill.count;
        pill._started = true;
    }

    function takeCount() {
        if (pill._started && pill.count > 0)
            pill.labelCount = pill.count;
    }

    ChromeTextCeiling {

        TappableArea {
            id: body
            objectName: "newArrivalsPill"
            radius: 18
            action: pill.count > 0 && typeof pill.onTap === "function" ? pill.onTap : null
            accessibleName: label.text
            implicitWidth: row.implicitWidth + 24
            implicitHeight: 36
            Accessible.role: Accessible.Button

            FloatingSurface {
                width: body.implicitWidth
                height: 36
                radius: 18

                Row {
                    id: row
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6

                    StatusDot {
                        anchors.verticalCenter: parent.verticalCenter
                        fill: AppThemeContext.colors.primary
                    }
                    Text {
                        id: label
                        anchors.verticalCenter: parent.verticalCenter
                        text: LocaleScope.texts.libraryNewArrivals(pill.labelCount)
                        textFormat: Text.PlainText
                        color: AppThemeContext.colors.onSurface
                        font: ReactionViews.strong(AppThemeContext.textTheme.bodyMedium).font
                    }
                }
            }
        }
    }
}
