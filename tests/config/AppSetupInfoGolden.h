#pragma once

// "AppSetupInfo.json" with the default settings and the English language, as Qt's indented
// writer lays it out: keys in ascending order, four spaces a level, shortest round-trip doubles.
inline constexpr char DefaultAppSetupInfoJson[] = R"({
    "averagingTimes": 1,
    "calcSettings": {
        "cmf": [
            {
                "X": [
                ],
                "Y": [
                ],
                "Z": [
                ],
                "km": 0,
                "name": "CIE1931 2°",
                "standard": 0
            },
            {
                "X": [
                ],
                "Y": [
                ],
                "Z": [
                ],
                "km": 0,
                "name": "CIE1964 10°",
                "standard": 1
            },
            {
                "X": [
                ],
                "Y": [
                ],
                "Z": [
                ],
                "km": 0,
                "name": "CIE170-2 2°",
                "standard": 2
            },
            {
                "X": [
                ],
                "Y": [
                ],
                "Z": [
                ],
                "km": 0,
                "name": "CIE170-2 10°",
                "standard": 3
            }
        ],
        "selectedCmfIndex": 0,
        "selectedWhitePointIndex": 0,
        "whitePoint": [
            {
                "X": 100,
                "Y": 100,
                "Z": 100,
                "name": "CENTER",
                "type": 0,
                "x": 0.3333333333333333,
                "y": 0.3333333333333333
            },
            {
                "X": 95.047,
                "Y": 100,
                "Z": 108.883,
                "name": "D65 2deg",
                "type": 1,
                "x": 0.3127,
                "y": 0.329
            },
            {
                "X": 94.811,
                "Y": 100,
                "Z": 107.304,
                "name": "D65 10deg",
                "type": 2,
                "x": 0.3138,
                "y": 0.331
            },
            {
                "X": 100,
                "Y": 100,
                "Z": 100,
                "name": "USER DEFINE",
                "type": 3,
                "x": 0.3333,
                "y": 0.3333
            }
        ]
    },
    "colorWindow": {
        "b": 255,
        "g": 255,
        "r": 255
    },
    "dateFormat": 0,
    "intervalMeasConditions": {
        "intervalSec": 0,
        "isEnabled": false,
        "measurementTimes": 10
    },
    "language": "English",
    "lastFileSelectPath": "",
    "matrixConversion": false,
    "numberFormat": 0
}
)";
