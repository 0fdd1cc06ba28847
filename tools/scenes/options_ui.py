"""The options screen and the menus' keyboard and gamepad navigation.

`options_panel(parent)` lays out the options screen under the canvas at `parent`
(one panel, the same in the menu and in the levels): tabs for Controls, Keys,
Game, Audio and Video, a row per option (a slider with its value for numbers, a
button showing the value for on/off and choices), the key-binding list with its
"reset to defaults", and Back. `menu_screen(...)` is the MenuScreen component
that makes a panel work with the keyboard and the gamepad alone.

The rows' titles come from the game's own option table (OptionControl and
BindingControl write them), so only the names of the options appear here.
"""

PANEL = "Options"

TAB_COLOUR = [0.16, 0.2, 0.26, 1]
ROW_COLOUR = [0.2, 0.45, 0.75, 1]

SECTIONS = [
    ("Controls", [("mouse_sensitivity", "slider"), ("invert_y", "button"),
                  ("pad_look_speed", "slider"), ("pad_dead_zone", "slider"),
                  ("touch_sensitivity", "slider"), ("autofire", "button")]),
    ("Keys", None),
    ("Game", [("difficulty", "button"), ("field_of_view", "slider"), ("head_bob", "button"),
              ("show_fps", "button")]),
    ("Audio", [("master_volume", "slider"), ("music_volume", "slider"),
               ("effects_volume", "slider"), ("music_mute", "mute"), ("sound_mute", "mute")]),
    ("Video", [("fullscreen", "button"), ("resolution", "button"), ("vsync", "button"),
               ("frame_rate_cap", "slider"), ("quality", "button")]),
]

ACTIONS = ["forward", "back", "left", "right", "sprint", "crouch", "jump", "fire", "reload",
           "switch_weapon", "knife", "autofire", "menu", "pause", "console", "screenshot",
           "fullscreen"]


def rect(anchor, pos, size, anchor_max=None):
    return {"type": "RectTransform", "fields": {
        "anchor_min": anchor, "anchor_max": anchor_max or anchor, "anchored_position": pos,
        "size_delta": size}}


def fill():
    return {"type": "RectTransform", "fields": {"anchor_min": [0, 0], "anchor_max": [1, 1],
                                                "size_delta": [0, 0]}}


def label(text, size, colour=None, align="MiddleCenter"):
    return {"type": "Label", "fields": {"text": text, "font_size": size,
                                        "color": colour or [1, 1, 1, 1], "alignment": align}}


def image(colour, raycast=True):
    fields = {"color": colour}
    if not raycast:
        fields["raycast_target"] = False
    return {"type": "Image", "fields": fields}


def call(target, type_name, op, arg=None, dynamic=False):
    c = {"target": target, "type": type_name, "operation": op}
    if arg is not None:
        c["arg"] = arg
    if dynamic:
        c["dynamic"] = True
    return c


def entry(name, components, children=None, active=None):
    e = {"name": name}
    if active is not None:
        e["active"] = active
    e["components"] = components
    if children:
        e["children"] = children
    return e


def button(name, text, on_click, pos, size, colour=ROW_COLOUR, font=24, extra=None,
           anchor=(0.5, 0.5), text_name="Text"):
    return entry(name, [rect(list(anchor), pos, size), image(colour),
                        {"type": "Button", "fields": {"on_click": on_click}}] + (extra or []),
                 children=[entry(text_name, [fill(), label(text, font)])])


def menu_screen(items, on_back=None, root=False):
    fields = {"items": items}
    if on_back:
        fields["on_back"] = on_back
    if root:
        fields["root"] = True
    return {"type": "MenuScreen", "fields": fields}


def option_row(path, name, kind, y, sound_control):
    """One option: its title on the left, its control on the right."""
    row = path + "/" + name
    title = entry("Title", [rect([0.5, 0.5], [-230, 0], [420, 44]),
                            label("", 24, [0.85, 0.9, 1, 1], "MiddleLeft")])
    if kind == "slider":
        control = entry("Control", [
            rect([0.5, 0.5], [170, 0], [300, 22]), image([0.28, 0.31, 0.37, 1]),
            {"type": "Slider", "fields": {
                "fill_rect": row + "/Control/Fill", "handle_rect": row + "/Control/Handle",
                "on_value_changed": [call(row + "/Control", "OptionControl", "set_value",
                                          dynamic=True)]}},
            {"type": "OptionControl", "fields": {
                "option": name, "title_label": row + "/Title", "value_label": row + "/Value",
                "slider": row + "/Control"}}], children=[
            entry("Fill", [{"type": "RectTransform", "fields": {
                "anchor_min": [0, 0], "anchor_max": [0, 1], "size_delta": [0, 0]}},
                image([0.3, 0.6, 0.95, 1], False)]),
            entry("Handle", [rect([0, 0.5], [0, 0], [18, 34]), image([0.95, 0.95, 0.95, 1])]),
        ])
        value = entry("Value", [rect([0.5, 0.5], [380, 0], [100, 40]), label("", 24)])
        return entry(name, [rect([0.5, 0.5], [0, y], [1000, 50])],
                     children=[title, control, value])
    if kind == "mute":
        music = name == "music_mute"
        control = button("Control", "", [call(sound_control, "SoundControl",
                                              "toggle_music_mute" if music else
                                              "toggle_sound_mute")],
                         [170, 0], [300, 46], text_name="Value", extra=[
                             {"type": "MuteState", "fields": {
                                 "music": music, "prefix": "Music" if music else "Sound",
                                 "label": row + "/Control/Value"}}])
        title = entry("Title", [rect([0.5, 0.5], [-230, 0], [420, 44]),
                                label("Music" if music else "Sound effects", 24,
                                      [0.85, 0.9, 1, 1], "MiddleLeft")])
        return entry(name, [rect([0.5, 0.5], [0, y], [1000, 50])], children=[title, control])
    control = button("Control", "", [call(row + "/Control", "OptionControl", "next")],
                     [170, 0], [300, 46], text_name="Value", extra=[
                         {"type": "OptionControl", "fields": {
                             "option": name, "title_label": row + "/Title",
                             "value_label": row + "/Control/Value"}}])
    return entry(name, [rect([0.5, 0.5], [0, y], [1000, 50])], children=[title, control])


def keys_section(path, active):
    """The key-binding list in two columns, the status line and "reset to defaults"."""
    rows = []
    items = []
    half = (len(ACTIONS) + 1) // 2
    for k, action in enumerate(ACTIONS):
        column, line = divmod(k, half)
        x = -260 if column == 0 else 260
        y = 170 - 46 * line
        row = path + "/" + action
        rows.append(entry(action, [rect([0.5, 0.5], [x, y], [500, 42])], children=[
            entry("Title", [rect([0.5, 0.5], [-110, 0], [260, 40]),
                            label("", 20, [0.85, 0.9, 1, 1], "MiddleLeft")]),
            button("Control", "", [call(row + "/Control", "BindingControl", "listen")],
                   [130, 0], [220, 38], font=18, text_name="Value", extra=[
                       {"type": "BindingControl", "fields": {
                           "action": action, "title_label": row + "/Title",
                           "value_label": row + "/Control/Value", "status": path + "/Status"}}]),
        ]))
        items.append(row + "/Control")
    rows.append(entry("Status", [rect([0.5, 0.5], [-130, -250], [600, 36]),
                                 label("Select an action, then press a key or a gamepad button",
                                       18, [1, 0.85, 0.5, 1])]))
    rows.append(button("Reset", "Reset to defaults", [call(path + "/Reset", "BindingsReset",
                                                           "reset")],
                       [300, -250], [280, 44], colour=TAB_COLOUR, font=20, extra=[
                           {"type": "BindingsReset", "fields": {"status": path + "/Status"}}]))
    items.append(path + "/Reset")
    return entry("Keys", [fill()], children=rows, active=active), items


def options_panel(parent, on_back, sound_control):
    """The options screen under `parent` (a canvas path), hidden; Back and Escape
    run `on_back` (which hides the panel and shows what was there before). The
    Music and Sound rows press the SoundControl on the object `sound_control`."""
    path = parent + "/" + PANEL
    names = [name for name, _ in SECTIONS]
    tabs = []
    sections = []
    items = []
    for k, (name, rows) in enumerate(SECTIONS):
        x = -420 + 210 * k
        tabs.append(button("Tab" + name, name, [call(path, "OptionTabs", "select", k)],
                           [x, 250], [190, 54], colour=[1, 1, 1, 1], font=24))
        items.append(path + "/Tab" + name)
    for k, (name, rows) in enumerate(SECTIONS):
        spath = path + "/" + name
        if rows is None:
            section, section_items = keys_section(spath, k == 0)
        else:
            section = entry(name, [fill()], active=(k == 0), children=[
                option_row(spath, option, kind, 160 - 66 * j, sound_control)
                for j, (option, kind) in enumerate(rows)])
            section_items = [spath + "/" + option + "/Control" for option, _ in rows]
        sections.append(section)
        items += section_items
    back = button("Back", "Back", on_back, [-470, 312], [170, 48], colour=TAB_COLOUR)
    items.append(path + "/Back")
    window = entry("Window", [rect([0.5, 0.5], [0, 30], [1160, 640]),
                              image([0.1, 0.12, 0.16, 0.97], False)])
    title = entry("Title", [rect([0.5, 0.5], [0, 312], [600, 50]), label("Options", 36)])
    return entry(PANEL, [
        fill(), image([0, 0, 0, 0.7]),
        {"type": "OptionTabs", "fields": {"sections": [path + "/" + n for n in names],
                                          "tabs": [path + "/Tab" + n for n in names],
                                          "tab_color": TAB_COLOUR}},
        menu_screen(items, on_back),
    ], children=[window, title] + tabs + sections + [back], active=False)
