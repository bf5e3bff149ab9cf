import QtQuick
import Lyrette.Core
import Lyrette.Profile

// A setting's row that shows its value; pressing it, Enter or Space opens its choices as a
// pull-down menu growing out of the row. A pick shows at once while the owner saves it.
ContextActionsSource {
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
    height: row.implicitHeight
    implicitHeight: row.implicitHeight
    enabled: tile.selectable
    label: tile.title
    title: tile.title
    actions: function () {
        return tileState.menuActions(tile.choices);
    }

    ChoiceMenuTileModel {
        id: tileState
        value: tile.value
    }

    SettingsTile {
        id: row
        objectName: "choiceRow"
        width: tile.width
        title: tile.title
        subtitle: tile.hint
        focus: true
        enabled: tile.selectable
        accessibleDescription: tile.shownText + (tile.hint !== "" ? ". " + tile.hint : "")
        leadingGlyph: tile.icon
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
                            name: "unfold_more"
                            size: 18
                            color: AppThemeContext.textMuted.bodyMedium.color
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
        action: tile.selectable ? () => tile.open() : null
    }
}
