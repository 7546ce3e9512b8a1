"""Counts as a tally file writes them: base-36 numerals, digits then capital letters."""


def base36(number):
    """number as the tally file writes a count."""
    digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    text = ""
    while True:
        number, digit = divmod(number, 36)
        text = digits[digit] + text
        if not number:
            return text
