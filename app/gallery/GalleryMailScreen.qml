import QtQuick
import Lyrette.Core
import Lyrette.Mail
import Lyrette.Gallery

// The mail list page with a sample list, narrow, or wide beside the detail pane's placeholder
// (drawn at 800 × 600 and shown at the gallery's size).
Item {
    id: frame

    property string sample: "loaded"
    property bool wide: false
    // The row whose context menu stands open, lifted over the dimmed list; -1 for none.
    property int liftRow: -1

    function regionsIn(item, found) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i];
            if (child.objectName === "mailRowMenu")
                found.push(child);
            frame.regionsIn(child, found);
        }
        return found;
    }

    Timer {
        interval: 60
        running: frame.liftRow >= 0
        onTriggered: {
            const regions = frame.regionsIn(page, []).sort((a, b) => a.mapToItem(null, 0, 0).y - b.mapToItem(null, 0, 0).y);
            if (frame.liftRow < regions.length)
                regions[frame.liftRow].open();
        }
    }

    Item {
        width: frame.wide ? 800 : frame.width
        height: frame.wide ? 600 : frame.height
        scale: frame.wide ? frame.width / 800 : 1
        transformOrigin: Item.TopLeft

        ContentAreaScope {
            anchors.fill: parent
            areaWidth: width
            desktop: true

            MailListPage {
                id: page
                width: frame.wide ? 340 : parent.width
                height: parent.height
            }

            Hairline {
                visible: frame.wide
                x: 340
                height: parent.height
                vertical: true
            }

            Rectangle {
                visible: frame.wide
                x: 341
                width: parent.width - x
                height: parent.height
                color: AppThemeContext.colors.background

                EmptyState {
                    anchors.centerIn: parent
                    width: parent.width
                    illustration: 2
                    title: LocaleScope.texts.mailDetailPlaceholderTitle
                    body: LocaleScope.texts.mailDetailPlaceholderDescription
                }
            }
        }
    }

    GalleryMailSample {
        target: page.screen
        sample: frame.sample
        openId: frame.wide ? "jonas" : ""
    }
}
