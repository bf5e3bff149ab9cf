import QtQuick
import Lyrette.Core

// The "Open in" chooser sheet: every platform the item can be opened on, the primary first.
AppSheetBody {
    id: card

    property var media
    property string missingOn
    property var opened
    property var primary

    scrolling: true
    padding: 24

    MediaPlatformsModel {
        id: model
        objectName: "platformsModel"
        media: card.media
        missingOn: card.missingOn
        opened: card.opened
        primary: card.primary
    }

    SheetCardHeader {
        title: LocaleScope.texts.cardOpenInSection
        back: true
    }

    Item {
        width: 1
        height: 16
    }

    LoadingState {
        visible: model.status === MediaPlatformsModel.Loading
        width: parent.width
        height: visible ? implicitHeight + 64 : 0
    }

    RefusalLine {
        objectName: "platformsRefusal"
        visible: model.status === MediaPlatformsModel.Failed
        message: LocaleScope.texts.commonPlatformsLoadFailed
        retry: function () {
            model.retry();
        }
    }

    Text {
        objectName: "platformsEmpty"
        visible: model.emptyText.length > 0
        width: parent.width
        text: model.emptyText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: AppThemeContext.textMuted.bodySmall.color
        font: AppThemeContext.textMuted.bodySmall.font
    }

    Text {
        objectName: "platformsNote"
        visible: model.note.length > 0
        width: parent.width
        bottomPadding: 12
        text: model.note
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: AppThemeContext.textMuted.bodySmall.color
        font: AppThemeContext.textMuted.bodySmall.font
    }

    PlatformTiles {
        objectName: "platformTiles"
        platforms: model.tiles
        subtitleOf: function (platform) {
            return platform.subtitle;
        }
        detailsOf: function (platform) {
            return platform.details;
        }
        onSelect: platform => model.select(platform.id)
    }
}
