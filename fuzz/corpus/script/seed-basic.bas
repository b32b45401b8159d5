Function Area(b, h)
  Area = b * h
End Function
