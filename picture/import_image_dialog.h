#pragma once

#include "cells/scheme.h"
#include "picture/picture_import.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace vextil::picture {

// What the import dialog needs to know of where the art goes.
struct ImportSetting {
    int limit = 0;               // bytes of one message with the settings' nick and channel
    bool cp1252Document = false; // block characters cannot go into it
    QFont font;                  // the art font
    cells::Scheme scheme = cells::Scheme::Light;
};

// "Import Image": the choices of the conversion, with the art drawn as the art window draws
// it, live. The width starts at the widest at which every line fits one message and follows
// the other choices until the user sets it.
class ImportImageDialog : public QDialog {
    Q_OBJECT
public:
    ImportImageDialog(const QImage& picture, const QString& name, const ImportSetting& setting,
                      QWidget* parent = nullptr);

    ImportChoices choices() const;
    bool asNewDocument() const;
    // The art as the choices make it (the preview's).
    const ImportedArt& art() const { return art_; }
    // Runs the conversion now rather than on the next pass of the event loop.
    void refresh();

private:
    void build();
    QWidget* buildChoices();
    QPushButton* buildSizeRows(QFormLayout* form, QWidget* box);
    void buildLookRows(QFormLayout* form, QWidget* box);
    void connectChoices(QPushButton* fit);
    void changed();
    void fitWidth();
    void updateCells();
    bool blocksAllowed() const;

    QImage picture_;
    ImportSetting setting_;
    ImportedArt art_;
    QTimer pending_;
    bool widthFollows_ = true;
    QSpinBox* width_ = nullptr;
    QCheckBox* keepAspect_ = nullptr;
    QSpinBox* height_ = nullptr;
    QComboBox* cells_ = nullptr;
    QComboBox* palette_ = nullptr;
    QComboBox* dither_ = nullptr;
    QSlider* brightness_ = nullptr;
    QSlider* contrast_ = nullptr;
    QSlider* saturation_ = nullptr;
    QRadioButton* insert_ = nullptr;
    QRadioButton* newDocument_ = nullptr;
    QLabel* preview_ = nullptr;
    QLabel* summary_ = nullptr;
};

} // namespace vextil::picture
