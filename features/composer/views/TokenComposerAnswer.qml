import QtQuick
import Lyrette.Core
import Lyrette.Composer

// The chosen music item in the letter editor: its record thumbnail, title and subtitle as shown,
// or the failure with a retry; and the remove button unless the item is locked.
Item {
    id: answer

    property var media
    property string mediaId
    // 0 ready, 1 pending, 2 failed.
    property int status: 0
    property string vibe
    property bool sealed: false
    property bool locked: false

    signal retry
    signal remove

    readonly property var texts: LocaleScope.texts
    readonly property string lensPlatform: TrackLensScope.platform

    implicitHeight: Math.max(MusicViews.artSide(2), texts.implicitHeight)

    ShownMedia {
        id: shown
        media: answer.media
        texts: answer.texts
        lensPlatform: answer.lensPlatform
    }

    Row {
        id: row
        width: parent.width
        spacing: 8

        // A new item gets a new thumbnail, with its own motion.
        Repeater {
            model: [answer.mediaId]
            VinylThumb {
                objectName: "answerThumb"
                anchors.verticalCenter: parent.verticalCenter
                artworkUrl: shown.artworkUrl
                status: answer.status
                vibe: answer.vibe
                sealed: answer.sealed
            }
        }

        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - 80 - row.spacing * 2 - (remove.visible ? remove.width + row.spacing : 0)
            spacing: 2

            Text {
                objectName: "answerTitle"
                visible: answer.status !== 2
                width: parent.width
                text: shown.title
                textFormat: Text.PlainText
                // The picked item is read before its remove button.
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                elide: Text.ElideRight
                maximumLineCount: 1
                font: AppThemeContext.textTheme.labelLarge.font
                color: AppThemeContext.textTheme.labelLarge.color
            }
            Text {
                visible: answer.status !== 2 && text !== ""
                width: parent.width
                text: shown.subtitle
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                elide: Text.ElideRight
                maximumLineCount: 1
                font: AppThemeContext.textMuted.labelMedium.font
                color: AppThemeContext.textMuted.labelMedium.color
            }
            Text {
                objectName: "answerFailed"
                visible: answer.status === 2
                width: parent.width
                text: answer.texts.composerResolveError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: AppThemeContext.textDestructive.labelMedium.font
                color: AppThemeContext.textDestructive.labelMedium.color
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            KitButton {
                objectName: "answerRetry"
                visible: answer.status === 2
                variant: "outline"
                accessibleName: answer.texts.commonRetry
                action: function () {
                    answer.retry();
                }
                Text {
                    text: answer.texts.commonRetry
                    textFormat: Text.PlainText
                    font: AppThemeContext.textTheme.labelLarge.font
                    color: AppThemeContext.colors.onSurface
                }
            }
        }

        GlyphButton {
            id: remove
            objectName: "answerRemove"
            visible: !answer.locked
            anchors.verticalCenter: parent.verticalCenter
            variant: "ghost"
            icon: "close"
            iconSize: 18
            tooltip: answer.texts.composerRemoveTrack
            action: function () {
                answer.remove();
            }
        }
    }
}
