import QtQuick
import Lyrette.Core

// The words under the vibe bar: six labels when they fit their cells, else the two end words
// with the shown vibe's word (in one row, or under them when the picker is narrow). The stops
// carry the labels for accessibility, so the legend is hidden from it.
Item {
    id: legend

    required property var labels
    // The shown vibe's stop, or -1.
    required property int shownIndex
    required property VibeInkAxis bar

    readonly property var muted: AppThemeContext.textMuted.labelSmall
    readonly property var regular: AppThemeContext.textTheme.labelSmall
    readonly property string shownWord: shownIndex >= 0 ? labels[shownIndex] : ""

    // 0: six cells; 1: end words in one row; 2: end words over the shown word.
    readonly property int mode: {
        // Named so that a new font measures again.
        const fonts = [mutedMetrics.font, regularMetrics.font];
        const widths = [];
        let widest = 0;
        for (let i = 0; i < 6; ++i) {
            widths.push(mutedMetrics.advanceWidth(labels[i]));
            widest = Math.max(widest, regularMetrics.advanceWidth(labels[i]));
        }
        return bar.legendMode(widths, mutedMetrics.advanceWidth(LocaleScope.texts.vibePickerQuieter), mutedMetrics.advanceWidth(LocaleScope.texts.vibePickerLouder), widest, width);
    }

    implicitHeight: mode === 0 ? cells.height : mode === 1 ? oneRow.height : twoRows.height
    height: implicitHeight
    Accessible.ignored: true

    FontMetrics {
        id: mutedMetrics
        font: legend.muted.font
    }
    FontMetrics {
        id: regularMetrics
        font: legend.regular.font
    }

    component Word: Text {
        textFormat: Text.PlainText
        maximumLineCount: 1
        color: legend.muted.color
        font: legend.muted.font
        Accessible.ignored: true
    }

    Row {
        id: cells
        visible: legend.mode === 0
        width: legend.width
        Repeater {
            model: 6
            Word {
                required property int index
                readonly property bool shown: index === legend.shownIndex
                objectName: shown && visible ? "vibe-word" : ""
                width: legend.width / 6
                horizontalAlignment: Text.AlignHCenter
                text: legend.labels[index]
                color: shown ? legend.regular.color : legend.muted.color
                font: shown ? legend.regular.font : legend.muted.font
            }
        }
    }

    Item {
        id: oneRow
        visible: legend.mode === 1
        width: legend.width
        height: Math.max(quieter.implicitHeight, word.implicitHeight)
        Word {
            id: quieter
            anchors.left: parent.left
            text: LocaleScope.texts.vibePickerQuieter
        }
        Word {
            id: word
            objectName: visible && text !== "" ? "vibe-word" : ""
            anchors.left: quieter.right
            anchors.right: louder.left
            horizontalAlignment: Text.AlignHCenter
            text: legend.shownWord
            color: legend.regular.color
            font: legend.regular.font
        }
        Word {
            id: louder
            anchors.right: parent.right
            text: LocaleScope.texts.vibePickerLouder
        }
    }

    Column {
        id: twoRows
        visible: legend.mode === 2
        width: legend.width
        Item {
            width: parent.width
            height: Math.max(quieterTop.implicitHeight, louderTop.implicitHeight)
            Word {
                id: quieterTop
                anchors.left: parent.left
                width: (parent.width - 8) / 2
                elide: Text.ElideRight
                text: LocaleScope.texts.vibePickerQuieter
            }
            Word {
                id: louderTop
                anchors.right: parent.right
                width: (parent.width - 8) / 2
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                text: LocaleScope.texts.vibePickerLouder
            }
        }
        // As tall as the tallest label wrapped at the full width, so the legend keeps its height
        // whichever word shows.
        Item {
            width: parent.width
            height: {
                let tallest = 0;
                for (let i = 0; i < wrapped.count; ++i) {
                    const probe = wrapped.itemAt(i);
                    if (probe)
                        tallest = Math.max(tallest, probe.implicitHeight);
                }
                return tallest;
            }
            Repeater {
                id: wrapped
                model: 6
                Text {
                    required property int index
                    visible: false
                    width: legend.width
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font: legend.regular.font
                    text: legend.labels[index]
                }
            }
            Text {
                objectName: visible && text !== "" ? "vibe-word" : ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                color: legend.regular.color
                font: legend.regular.font
                text: legend.shownWord
                Accessible.ignored: true
            }
        }
    }
}
