#pragma once
// What the sheet asks of the layout item that stands for one of its symbols
// or wires when a layout is attached; the layout editor implements it.

class TLayoutLink {
public:
    virtual ~TLayoutLink() = default;
    virtual void SetSelected(bool Value) = 0;
    virtual void SetDisabled(bool Value) = 0;
};
