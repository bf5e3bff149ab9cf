import QtQuick
import Lyrette.Core
import Lyrette.Profile

// A setting's row that shows its value; pressing it lists every choice under it (in place of
// the pull-down menu, which cannot open on these pages yet). A pick shows at once while the
// owner saves it.
Column {
    id: tile

    property string icon
    property string title
    // The stored value, and the choices in order: {value, label, detail, icon}.
    property var value
    property var choices: []
    property string valueLabel
    property string hint
    // Whether picking is offered at all.
    property bool selectable: true
    property bool open: false
    readonly property ChoiceMenuTileModel model: tileState
    readonly property string shownText: {
        if (tile.valueLabel !== "")
            return tile.valueLabel;
        for (let i = 0; i < tile.choices.length; ++i) {
            if (tile.choices[i].value === tileState.chosen)
                return tile.choices[i].label;
        }
        return "";
    }

    width: parent ? parent.width : implicitWidth

    ChoiceMenuTileModel {
        id: tileState
        value: tile.value
    }

    SettingsTile {
        objectName: "choiceRow"
        width: tile.width
        title: tile.title
        subtitle: tile.hint
        enabled: tile.selectable
        accessibleDescription: tile.shownText + (tile.hint !== "" ? ". " + tile.hint : "")
        leading: Component {
            IconGlyph {
                name: tile.icon
            }
        }
        titleView: Component {
            TitledValue {
                title: tile.title
                value: tile.shownText
                valueView: Component {
                    Row {
                        spacing: 8
                        Text {
                            text: tile.shownText
                            textFormat: Text.PlainText
                            font: AppThemeContext.textMuted.bodyMedium.font
                            color: AppThemeContext.textMuted.bodyMedium.color
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        IconGlyph {
                            visible: tile.selectable
                            name: tile.open ? "expand_less" : "unfold_more"
                            size: 18
                            color: AppThemeContext.textMuted.bodyMedium.color
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
        action: tile.selectable ? () => tile.open = !tile.open : null
    }

    Repeater {
        model: tile.open ? tile.choices : []
        delegate: ChoiceTile {
            required property var modelData
            objectName: "choice-" + modelData.value
            width: tile.width
            glyph: modelData.icon
            label: modelData.label
            description: modelData.detail
            selected: modelData.value === tileState.chosen
            // Picked first: closing the list destroys this row.
            onSelect: () => {
                tileState.pick(modelData.value);
                tile.open = false;
            }
        }
    }
}
